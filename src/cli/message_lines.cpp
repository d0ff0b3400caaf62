// Line breaks of messages for the terminal.
#include "cli/message_lines.h"

namespace cli {

std::string TerminalLines(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      shown += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      shown += '\n';
    }
  }
  return shown;
}

} // namespace cli
