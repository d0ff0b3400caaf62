// Passphrases and confirmations from the controlling terminal or from standard input.
#pragma once

#include <istream>

#include "cli/context.h"

namespace cli {

// Prompts on the terminal and reads without echo.
class TerminalPassphrases : public IPassphraseSource {
public:
  TerminalPassphrases(std::istream& in, std::ostream& err) : in_(in), err_(err) {}
  std::optional<std::string> Read(const std::string& prompt) override;
  bool Interactive() const override { return true; }
  std::optional<bool> Confirm(const std::string& question, bool mayCancel) override;

private:
  std::istream& in_;
  std::ostream& err_;
};

// One passphrase a line from a stream (scripts); asks nothing.
class StreamPassphrases : public IPassphraseSource {
public:
  explicit StreamPassphrases(std::istream& in) : in_(in) {}
  std::optional<std::string> Read(const std::string& prompt) override;
  bool Interactive() const override { return false; }
  std::optional<bool> Confirm(const std::string&, bool) override { return false; }

private:
  std::istream& in_;
};

bool StdinIsTerminal();
bool StderrIsTerminal();

} // namespace cli
