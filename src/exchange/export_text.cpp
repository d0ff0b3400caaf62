// Shared texts and conversions of the export formats.
#include "exchange/export_text.h"

#include "lx/charset.h"
#include "lx/datetime_format.h"

namespace tw {

std::string_view CipherName(std::uint8_t algorithm) { return algorithm == 0 ? "Blowfish" : "Idea"; }

void AppendHtmlEscaped(lx::AnsiString& out, lx::AnsiStringView text, bool lineBreaks) {
  for (char c : text) {
    switch (c) {
    case '\n':
    case '\0': break;
    case '\r': out += lineBreaks ? "<BR>\r\n" : "\r\n"; break;
    case '"': out += "&#34;"; break;
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += c;
    }
  }
}

lx::AnsiString HtmlEscaped(lx::AnsiStringView text, bool lineBreaks) {
  lx::AnsiString out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text, lineBreaks);
  return out;
}

lx::AnsiString ExportFileText(std::string_view utf8) {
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
