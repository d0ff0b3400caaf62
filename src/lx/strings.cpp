// Quote stripping, folder names, filter entries, prefix and suffix tests and text checks.
#include "lx/strings.h"

namespace lx {

std::string StripQuotes(std::string_view text) {
  if (!text.empty() && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    if (text.size() == 1) return {};
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

} // namespace lx
