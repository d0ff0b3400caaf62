// Lower-casing of Windows-1252 letters.
#include "lx/ansi_case.h"

namespace lx {

char AnsiLowerChar(char c) {
  auto code = static_cast<unsigned char>(c);
  if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7))
    return static_cast<char>(code + 0x20);
  switch (code) {
  case 0x8A: return '\x9A'; // S caron
  case 0x8C: return '\x9C'; // OE ligature
  case 0x8E: return '\x9E'; // Z caron
  case 0x9F: return '\xFF'; // Y diaeresis
  default: return c;
  }
}

AnsiString AnsiLowerCase(AnsiStringView text) {
  AnsiString out(text);
  for (char& c : out)
    c = AnsiLowerChar(c);
  return out;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
  return true;
}

} // namespace lx
