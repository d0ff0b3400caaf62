// Character display names, code texts and the backslash escape encoding.
#include "lx/char_codes.h"

#include "lx/error.h"
#include "lx/message_id.h"

namespace lx {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Only the upper-case digits count: the code texts are written that way.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view ControlName(unsigned char code) {
  static constexpr std::string_view names[32] = {
      "nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "",    "",    "lf",
      "vt",  "ff",  "",    "so",  "si",  "dle", "dc1", "dc2", "dc3", "dc4", "nak",
      "syn", "etb", "can", "em",  "sub", "esc", "fs",  "gs",  "rs",  "us"};
  return code < 32 ? names[code] : std::string_view{};
}

std::string_view StoredKeyName(unsigned char code) {
  switch (code) {
  case 8: return "msgSkeyBackspace|Backspace";
  case 9: return "msgSkeyTab|Tab";
  case 13: return "msgSkeyReturn|Return";
  case ' ': return "msgSkeySpace|Space";
  case '"': return "msgSkeyQuoteDouble|Double quote";
  case '#': return "msgSkeyHash|Hash";
  case '$': return "msgSkeyDollar|Dollar sign";
  case '&': return "msgSkeyAmp|Ampersand";
  case '\'': return "msgSkeyQuoteSingle|Single quote";
  case '(': return "msgSkeyLeftParen|Left parenthesis";
  case ')': return "msgSkeyRightParen|Right parenthesis";
  case '*': return "msgSkeyAst|Asterisk";
  case '+': return "msgSkeyPlus|Plus";
  case ',': return "msgSkeyComma|Comma";
  case '-': return "msgSkeyMinus|Minus";
  case '.': return "msgSkeyPeriod|Period";
  case '/': return "msgSkeySlash|Slash";
  case ':': return "msgSkeyColon|Colon";
  case ';': return "msgSkeySemicolon|Semicolon";
  case '<': return "msgSkeyLessThan|Less than";
  case '>': return "msgSkeyGreaterThan|Greater than";
  case '@': return "msgSkeyAt|At sign";
  case '[': return "msgSkeyLeftBracket|Left bracket";
  case '\\': return "msgSkeyBackslash|Backslash";
  case ']': return "msgSkeyRightBracket|Right bracket";
  case '{': return "msgSkeyLeftBrace|Left brace";
  case '|': return "msgSkeyBar|Vertical bar";
  case '}': return "msgSkeyRightBrace|Right brace";
  default: return {};
  }
}

} // namespace

std::string CharDisplayName(char c) {
  auto code = static_cast<unsigned char>(c);
  if (auto stored = StoredKeyName(code); !stored.empty()) return MessageText(stored);
  if (auto name = ControlName(code); !name.empty()) return std::string(name);
  return std::string(1, c);
}

std::string HexByte(char c) {
  auto code = static_cast<unsigned char>(c);
  return {kHexDigits[code >> 4], kHexDigits[code & 0x0F]};
}

std::string CharToCodeText(char c) {
  switch (c) {
  case '\t': return "\\t";
  case '\r': return "\\n";
  case '"':
  case '\'': return "\\" + HexByte(c);
  case '\\': return "\\\\";
  default:
    if (static_cast<unsigned char>(c) < 33) return "\\" + HexByte(c);
    return std::string(1, c);
  }
}

char CodeTextToChar(std::string_view text) {
  switch (text.size()) {
  case 0: return '\0';
  case 1: return text[0];
  case 2:
    if (text[0] != '\\') break;
    if (text[1] == 'n') return '\r';
    if (text[1] == 't') return '\t';
    return text[1];
  case 3:
    if (text[0] != '\\' && text[0] != '$') break;
    if (int high = HexValue(text[1]), low = HexValue(text[2]); high >= 0 && low >= 0)
      return static_cast<char>(high * 16 + low);
    break;
  default: break;
  }
  throw EConvertError(Format(MessageText(msgEInvalidCharEncodingF), {text}));
}

std::string BackslashEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (const auto c = static_cast<unsigned char>(text[i]);
               c >= 33 && c != '"' && c != '\'' && c != '\\') {
      out += text[i]; // most characters stand for themselves: no code text to build
    } else {
      out += CharToCodeText(text[i]);
    }
  }
  return out;
}

std::string BackslashDecode(std::string_view text, char escapeChar) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i++];
    if (c != escapeChar) {
      out.push_back(c);
      continue;
    }
    if (i == text.size()) {
      out.push_back('\\');
      break;
    }
    char next = text[i++];
    if (int high = HexValue(next); high >= 0) {
      if (i == text.size()) {
        out.push_back(next);
      } else if (int low = HexValue(text[i]); low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        ++i;
      } else {
        // Not a code: both characters are kept as they are.
        out.push_back(next);
        out.push_back(text[i++]);
      }
    } else if (next == 'n') {
      out += "\r\n";
    } else if (next == 't') {
      out.push_back('\t');
    } else {
      out.push_back(next);
    }
  }
  return out;
}

std::string LineBreaksToBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

} // namespace lx
