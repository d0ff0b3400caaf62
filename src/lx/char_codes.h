// Characters as text: display names, the code text of one-character settings, and the
// backslash escape encoding that keeps multi-line texts on one settings line.
#pragma once

#include <string>
#include <string_view>

namespace lx {

inline constexpr std::string_view msgEInvalidCharEncodingF =
    "msgEInvalidCharEncodingF|%s is not a valid character encoding";

// A readable name for a character: "nul", "Tab", "Comma", ...; the character itself when it
// has no name.
std::string CharDisplayName(char c);

// The code text of a one-character setting: \t, \n, \22, \27, \\, \XX below code 33, else the
// character itself.
std::string CharToCodeText(char c);

// Reads a code text back. Throws EConvertError (msgEInvalidCharEncodingF) on anything else.
char CodeTextToChar(std::string_view text);

// The two upper-case hexadecimal digits of the character's code.
std::string HexByte(char c);

// Encodes every line break as \n and every other character by CharToCodeText: the result holds
// no line break, tab or blank.
std::string BackslashEncode(std::string_view text);

// Undoes BackslashEncode; line breaks come back as CR LF.
std::string BackslashDecode(std::string_view text, char escapeChar = '\\');

// Each CR LF pair, lone CR and lone LF becomes one blank.
std::string LineBreaksToBlanks(std::string_view text);

} // namespace lx
