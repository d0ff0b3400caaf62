// Quote stripping, folder names, filter entries, prefix and suffix tests and text checks.
#include "lx/strings.h"

#include <algorithm>

#include "lx/ansi_case.h"

namespace lx {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string StripQuotes(std::string_view text) {
  if (!text.empty() && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    if (text.size() == 1) return {};
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

std::string IncludeTrailingSeparator(std::string_view folder) {
  std::string result = StripQuotes(folder);
  if (!result.empty() && result.back() != '/') result.push_back('/');
  return result;
}

std::string MakeFilterEntry(std::string_view description, std::string_view extension) {
  std::string pattern(extension);
  if (extension.find('*') == std::string_view::npos) pattern.insert(0, 1, '*');
  std::string entry(description);
  entry += " (" + pattern + ")|" + pattern;
  return entry;
}

bool StartsWithText(AnsiStringView text, AnsiStringView prefix, bool caseSensitive) {
  if (prefix.size() > text.size()) return false;
  text = text.substr(0, prefix.size());
  if (caseSensitive) return text == prefix;
  return AnsiLowerCase(text) == AnsiLowerCase(prefix);
}

bool EndsWithText(std::string_view text, std::string_view suffix, bool caseSensitive) {
  if (suffix.size() > text.size()) return false;
  text = text.substr(text.size() - suffix.size());
  if (caseSensitive) return text == suffix;
  return std::equal(text.begin(), text.end(), suffix.begin(),
                    [](char a, char b) { return AsciiLowerChar(a) == AsciiLowerChar(b); });
}

std::size_t LastCharPos(char c, std::string_view text) {
  auto pos = text.rfind(c);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

bool IsIntegerText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsHexText(std::string_view text) {
  if (text.size() < 2 || text.front() != '$') return false;
  return std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); });
}

std::string ListItemOr(const std::vector<std::string>& list, int index, std::string_view fallback) {
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[index];
  return std::string(fallback);
}

} // namespace lx
