// Shared texts and conversions of the export formats.
#include "exchange/export_text.h"

#include <algorithm>

#include "lx/charset.h"
#include "lx/datetime_format.h"
#include "passfile/cipher.h"

namespace tw {

std::string_view CipherName(std::uint8_t algorithm) {
  return kAlgorithmNames[algorithm == kAlgorithmBlowfish ? kAlgorithmBlowfish : kAlgorithmIdea];
}

void AppendHtmlEscaped(lx::AnsiString& out, lx::AnsiStringView text, bool lineBreaks) {
  // Runs of characters that stay as they are go in whole.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    switch (text[i]) {
    case '\n':
    case '\0': break;
    case '\r': replacement = lineBreaks ? "<BR>\r\n" : "\r\n"; break;
    case '"': replacement = "&#34;"; break;
    case '&': replacement = "&amp;"; break;
    case '<': replacement = "&lt;"; break;
    case '>': replacement = "&gt;"; break;
    default: continue;
    }
    out.append(text.substr(plain, i - plain));
    out.append(lx::AnsiFromBytes(replacement));
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

lx::AnsiString HtmlEscaped(lx::AnsiStringView text, bool lineBreaks) {
  lx::AnsiString out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text, lineBreaks);
  return out;
}

lx::AnsiString ExportFileText(std::string_view utf8) {
  // Dates and most paths are ASCII, the same bytes in both.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    return lx::AnsiString(lx::AnsiFromBytes(utf8));
  if (auto ansi = lx::Utf8ToAnsi(utf8)) return std::move(*ansi);
  // Character by character, so that one foreign letter does not cost the whole text.
  lx::AnsiString out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    if (i + length > utf8.size()) length = 1;
    auto one = lx::Utf8ToAnsi(utf8.substr(i, length));
    if (!one) length = 1;
    out += one ? *one : lx::AnsiString("?");
    i += length;
  }
  return out;
}

lx::AnsiString ExportDate(std::string_view pattern, lx::TDateTime value) {
  return ExportFileText(lx::FormatDateTimeByPattern(pattern, value));
}

lx::AnsiString ExportShortDate(lx::TDateTime value) {
  return ExportFileText(lx::ShortDateText(value));
}

lx::AnsiString ExportLongTime(lx::TDateTime value) {
  return ExportFileText(lx::LongTimeText(value));
}

} // namespace tw
