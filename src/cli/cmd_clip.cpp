// Taking the field out of the file, handing it to the running program or to a clipboard program,
// and, with the latter, waiting in the foreground to clear it.
#include "cli/cmd_clip.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/account_choice.h"
#include "cli/clipboard_tool.h"
#include "cli/passfile_document.h"
#include "cli/program_connection.h"
#include "integration/browser_messages.h"
#include "integration/browser_socket.h"
#include "integration/json_fields.h"
#include "lx/charset.h"
#include "lx/environment.h"
#include "lx/secure_wipe.h"

namespace cli {

namespace m = integration::browser_messages;

namespace {

// The program answers a clip at once; one that has not by then is stuck, or too old to know it.
constexpr time_t kAnswerPatience = 10;

enum class Field { Passphrase, User, Url };

struct FieldName {
  const char* option;
  Field field;
  const char* words; // for messages
};

constexpr FieldName kFields[] = {
    {"passphrase", Field::Passphrase, "passphrase"},
    {"user", Field::User, "user name"},
    {"url", Field::Url, "URL"},
};

const FieldName& FieldArgument(const ParsedArgs& args) {
  const auto value = args.Value("field");
  if (!value) return kFields[0];
  for (const FieldName& f : kFields)
    if (*value == f.option) return f;
  throw UsageError("--field takes passphrase, user or url, not \"" + TerminalText(*value) + "\"");
}

const lx::AnsiString& FieldOf(const tw::TAccount& account, Field field) {
  switch (field) {
  case Field::User: return account.Username;
  case Field::Url: return account.URL;
  case Field::Passphrase: break;
  }
  return account.Passphrase;
}

// Wipes the text it holds when the command ends, however it ends.
struct WipedText {
  ~WipedText() { lx::WipeString(text); }
  std::string text;
};

// Holds back the signals that end a command from the terminal (Ctrl+C, the terminal closing, a
// plain kill) while the copy is on the clipboard, so that they end the wait instead and the copy
// is cleared; the earlier mask comes back at the end.
class StopSignals {
public:
  StopSignals() {
    sigemptyset(&set_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
      sigaddset(&set_, signal);
    ::pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~StopSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits `seconds`, or until one of the signals comes.
  void Wait(int seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
      if (left.count() <= 0) return;
      const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                          static_cast<long>(left.count() % 1'000'000'000)};
      if (::sigtimedwait(&set_, nullptr, &wait) > 0) return;
      // EINTR (another signal, a job stopped and continued) waits on for the rest.
      if (errno == EAGAIN) return;
    }
  }

private:
  sigset_t set_{}, old_{};
};

enum class ProgramAnswer { NotRunning, Copied, Refused };

// Hands the text to the running program, which copies it and counts the seconds down itself.
ProgramAnswer CopyThroughProgram(Context& ctx, const std::string& text, int seconds) {
  const auto path = integration::BrowserSocketPath(lx::ProcessEnvironment());
  const int socket = path ? integration::ConnectToProgram(*path) : -1;
  if (socket < 0) return ProgramAnswer::NotRunning;
  const timeval patience{kAnswerPatience, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  nlohmann::json request = {
      {m::kType, m::kTypeClip}, {m::kId, 1}, {m::kValue, text}, {m::kSeconds, seconds}};
  std::string line = request.dump();
  lx::WipeString(request[m::kValue].get_ref<std::string&>());
  // The line break goes on its own, so that the line is never copied into a larger buffer.
  const bool sent = SendAll(socket, line) && SendAll(socket, "\n");
  lx::WipeString(line);
  const auto answer = sent ? ReadLine(socket) : std::nullopt;
  ::close(socket);
  if (!answer) {
    ctx.err << "tallowin-cli: Tallowin did not answer the request to copy.\n";
    return ProgramAnswer::Refused;
  }
  const nlohmann::json reply = nlohmann::json::parse(*answer, nullptr, false);
  if (reply.is_object() && integration::BoolField(reply, m::kAccepted)) {
    ctx.err << "Copied; Tallowin clears the clipboard in " << seconds << " s.\n";
    return ProgramAnswer::Copied;
  }
  const std::string why =
      reply.is_object() ? integration::StringField(reply, m::kMessage) : std::string();
  ctx.err << "tallowin-cli: " << TerminalText(why.empty() ? "Tallowin did not copy." : why) << '\n';
  return ProgramAnswer::Refused;
}

// Copies with the desktop's clipboard program, waits in the foreground and clears the clipboard
// when it still holds the copy.
int CopyThroughTool(Context& ctx, const std::string& text, int seconds) {
  std::string why;
  const auto tool = FindClipboardTool(lx::ProcessEnvironment(), why);
  if (!tool) {
    ctx.err << "tallowin-cli: " << TerminalText(why) << '\n';
    return 1;
  }
  // Held back from before the copy: Ctrl+C at any moment from here on clears it.
  StopSignals stop;
  if (!CopyWithTool(*tool, text, why)) {
    ctx.err << "tallowin-cli: " << tool->Name << " could not copy: " << TerminalText(why) << '\n';
    return 1;
  }
  ctx.err << "Clipboard clears in " << seconds << " s; Ctrl+C clears it now.\n" << std::flush;
  stop.Wait(seconds);
  // Text another program copied meanwhile is the user's, and stays.
  if (!ClipboardHolds(*tool, text)) {
    ctx.err << "The clipboard holds other text now; it is left as it is.\n";
    return 0;
  }
  if (!ClearWithTool(*tool, why)) {
    ctx.err << "tallowin-cli: " << tool->Name
            << " could not clear the clipboard: " << TerminalText(why) << '\n';
    return 1;
  }
  ctx.err << "Clipboard cleared.\n";
  return 0;
}

} // namespace

int ClipCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, {"field", "seconds", "index"}, {});
  if (args.positional.size() != 2) throw UsageError("clip takes a file and an account name");
  const std::string& path = FileArgument(args, 0);
  const FieldName& field = FieldArgument(args);
  const auto secondsOption = args.Value("seconds");
  const int maxSeconds = static_cast<int>(m::kMaxClipSeconds);
  const int seconds = secondsOption ? NumberArgument(*secondsOption, 1, maxSeconds, "--seconds")
                                    : std::clamp(ctx.options.AutoClearClipboardInt, 1, maxSeconds);
  const auto name = AccountNameArgument(ctx, args, 1);
  if (!name) return 2;

  WipedText text;
  {
    // The file is closed, and its lock let go, before any other program starts.
    CliAsk ask(ctx);
    PassFileDocument doc(ctx, ask, FileAccess::Read);
    if (!OpenPassFile(path, doc)) return 1;
    const auto index = FindNamedAccount(ctx, *doc.Accounts(), *name);
    if (!index) return 1;
    const lx::AnsiString& value = FieldOf(doc.Accounts()->Items(*index), field.field);
    if (value.empty()) {
      ctx.err << "tallowin-cli: the account \"" << TerminalText(name->Typed) << "\" has no "
              << field.words << "; nothing was copied\n";
      return 1;
    }
    text.text = lx::AnsiToUtf8(value);
  }
  switch (CopyThroughProgram(ctx, text.text, seconds)) {
  case ProgramAnswer::Copied: return 0;
  case ProgramAnswer::Refused: return 1;
  case ProgramAnswer::NotRunning: break;
  }
  return CopyThroughTool(ctx, text.text, seconds);
}

} // namespace cli
