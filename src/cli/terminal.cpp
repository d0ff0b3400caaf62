// Terminal input without echo, and line input for scripts.
#include "cli/terminal.h"

#include <cctype>

#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace cli {

namespace {
std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Restores the terminal's echo however the read ends.
class EchoOff {
public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
      termios quiet = saved_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }

private:
  termios saved_{};
  bool active_ = false;
};
} // namespace

std::optional<std::string> TerminalPassphrases::Read(const std::string& prompt) {
  err_ << prompt << std::flush;
  std::optional<std::string> line;
  {
    EchoOff quiet;
    line = ReadLine(in_);
  }
  err_ << '\n';
  return line;
}

std::optional<bool> TerminalPassphrases::Confirm(const std::string& question, bool mayCancel) {
  // An empty answer or the end of the input takes the answer that changes nothing.
  err_ << question << (mayCancel ? " [y/n/C] " : " [y/N] ") << std::flush;
  auto line = ReadLine(in_);
  const char c = line && !line->empty() ? static_cast<char>(std::tolower(line->front())) : '\0';
  if (c == 'y') return true;
  if (c == 'n' || !mayCancel) return false;
  return std::nullopt;
}

std::optional<std::string> StreamPassphrases::Read(const std::string&) { return ReadLine(in_); }

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

} // namespace cli
