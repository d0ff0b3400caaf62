// The small texts every export format shares: the program's own lines, the cipher name, HTML
// escaping, and system text (UTF-8 paths and date texts) turned into the files' 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lx/ansi_string.h"
#include "lx/datetime_value.h"

namespace tw {

inline constexpr std::string_view kExportSuppressed = "(suppressed)";
inline constexpr std::string_view kExportNever = "never";
inline constexpr std::string_view kProgramURL = "https://tallowin.example.org/";
inline constexpr std::string_view kProgramCredit =
    "Tallowin 1.1 - a password manager for the desktop";

// "Blowfish" for algorithm 0, "Idea" for any other.
std::string_view CipherName(std::uint8_t algorithm);

// Appends text with & < > and the double quotation mark as character references, LF and code 0
// dropped, and CR as CR LF, or with lineBreaks as "<BR>" CR LF.
void AppendHtmlEscaped(lx::AnsiString& out, lx::AnsiStringView text, bool lineBreaks);
lx::AnsiString HtmlEscaped(lx::AnsiStringView text, bool lineBreaks);

// UTF-8 text in Windows-1252; a character it cannot hold (or a broken sequence) becomes "?".
lx::AnsiString ExportFileText(std::string_view utf8);

// The value by a date pattern, and by the regional short date and long time formats, as file text.
lx::AnsiString ExportDate(std::string_view pattern, lx::TDateTime value);
lx::AnsiString ExportShortDate(lx::TDateTime value);
lx::AnsiString ExportLongTime(lx::TDateTime value);

} // namespace tw
