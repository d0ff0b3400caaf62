// What every command of tallowin-cli works with: its arguments, streams and passphrase source.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/configuration/options.h"
#include "lx/ansi_string.h"
#include "lx/ask.h"
#include "lx/error.h"
#include "lx/file_lock.h"

namespace cli {

// Reads passphrases: from the terminal without echo, or one line each from standard input.
class IPassphraseSource {
public:
  virtual ~IPassphraseSource() = default;
  // Empty at end of input.
  virtual std::optional<std::string> Read(const std::string& prompt) = 0;
  // True when a person is answering (prompts, confirmations and progress make sense).
  virtual bool Interactive() const = 0;
  // A yes/no question, or yes/no/cancel with mayCancel (nothing means Cancel); only asked when
  // Interactive().
  virtual std::optional<bool> Confirm(const std::string& question, bool mayCancel) = 0;
};

struct Context {
  std::vector<std::string> args; // after the command name
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  IPassphraseSource& passphrases;
  bool errIsTerminal = false; // progress lines go to standard error only when it is a terminal
  // The program's options as the settings file holds them; the command line never saves them.
  const app::configuration::TTallowinOptions& options;
  // How long a command waits for a password file another program is changing.
  std::chrono::milliseconds lockWait = lx::FileLock::kDefaultWait;
};

// System text (UTF-8: a message, a path) made safe for the terminal: every line break (CR LF, or a
// lone CR) becomes the terminal's own "\n", so that a carriage return never overwrites the line it
// ends, and every other control character (C1 controls included) and every byte that is not
// part of a valid UTF-8 sequence becomes "?", so that no text can reach the terminal as an
// escape sequence.
std::string TerminalText(std::string_view utf8);
// Windows-1252 text from a file, converted to UTF-8 and made safe the same way.
std::string AnsiTerminalText(lx::AnsiStringView ansi);

// Message boxes of the logic layers, written to standard error; questions take the default
// answer of a script (No/Cancel) unless a person is at the terminal.
class CliAsk : public lx::IAsk {
public:
  explicit CliAsk(Context& ctx) : ctx_(ctx) {}

protected:
  lx::MsgAnswer Present(const std::string& text, const std::string& caption, lx::MsgKind kind,
                        lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer) override;

private:
  Context& ctx_;
};

// A command line the command cannot run as it stands: the dispatcher says why, shows the
// command's usage and ends with exit code 2.
class UsageError : public lx::Error {
public:
  using lx::Error::Error;
};

// Splits "--name value" and "--flag" options from positional arguments.
struct ParsedArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options; // name without dashes, value
  bool Has(const std::string& name) const;
  std::optional<std::string> Value(const std::string& name) const;
};
// valueOptions lists the options that take a value. Throws UsageError on an unknown option or a
// missing value.
ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions);

// The whole number `text` gives, from `from` to `to`; throws UsageError naming `what` otherwise.
int NumberArgument(std::string_view text, int from, int to, const char* what);

// The file name `args` holds at `index`; throws UsageError when it is empty, since an empty name
// names no file.
const std::string& FileArgument(const ParsedArgs& args, std::size_t index);

} // namespace cli
