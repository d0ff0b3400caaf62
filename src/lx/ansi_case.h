// Case folding of Windows-1252 text: the letters of the user's language as the files hold them.
#pragma once

#include <string_view>

#include "lx/ansi_string.h"

namespace lx {

// The lower-case form of one Windows-1252 character: A-Z, the Latin-1 capitals 0xC0-0xDE
// (but not the multiplication sign 0xD7), and the capitals 0x8A, 0x8C, 0x8E and 0x9F.
char AnsiLowerChar(char c);

AnsiString AnsiLowerCase(AnsiStringView text);

// Only A-Z folded: names in settings files and key names compare this way.
constexpr char AsciiLowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}
bool SameAsciiText(std::string_view a, std::string_view b);

} // namespace lx
