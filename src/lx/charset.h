// Windows-1252, the character set of every text the files hold, to and from UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lx/ansi_string.h"

namespace lx {

// Every byte maps to a character; the five unassigned codes map to the C1 controls of the same
// code.
std::string AnsiToUtf8(AnsiStringView ansi);

// Empty when the text holds a character Windows-1252 cannot hold, or is not valid UTF-8.
std::optional<AnsiString> Utf8ToAnsi(std::string_view utf8);

// The Unicode code point of one Windows-1252 byte, and back (-1 when not representable).
char32_t AnsiToCodePoint(unsigned char c);
int CodePointToAnsi(char32_t cp);

} // namespace lx
