// Windows-1252 conversion tables.
#include "lx/charset.h"

#include <array>

namespace lx {

namespace {
// Code points of 0x80..0x9F; the unassigned 81, 8D, 8F, 90 and 9D keep their C1 code.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The UTF-8 bytes of each character 0x80..0xFF, made once: names are converted by the hundred
// thousand when a large file is listed.
struct TUtf8Bytes {
  char bytes[3];
  unsigned char size;
};
constexpr std::array<TUtf8Bytes, 128> MakeHighTable() {
  std::array<TUtf8Bytes, 128> table{};
  for (unsigned c = 0x80; c <= 0xFF; ++c) {
    const char32_t cp = c < 0xA0 ? kHigh[c - 0x80] : static_cast<char32_t>(c);
    TUtf8Bytes& e = table[c - 0x80];
    if (cp < 0x800) {
      e = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
    } else {
      e = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))},
           3};
    }
  }
  return table;
}
constexpr std::array<TUtf8Bytes, 128> kHighUtf8 = MakeHighTable();

} // namespace

char32_t AnsiToCodePoint(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : static_cast<char32_t>(c);
}

int CodePointToAnsi(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

std::string AnsiToUtf8(AnsiStringView ansi) {
  std::string out;
  out.reserve(ansi.size());
  const char* p = ansi.data();
  const size_t n = ansi.size();
  for (size_t i = 0; i < n;) {
    // Runs of ASCII are copied whole.
    const size_t start = i;
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
      ++i;
    out.append(p + start, i - start);
    if (i < n) {
      const TUtf8Bytes& e = kHighUtf8[static_cast<unsigned char>(p[i]) - 0x80];
      out.append(e.bytes, e.size);
      ++i;
    }
  }
  return out;
}

std::optional<AnsiString> Utf8ToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4;
    } else {
      return std::nullopt;
    }
    if (i + len > utf8.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    int a = CodePointToAnsi(cp);
    if (a < 0) return std::nullopt;
    out.push_back(static_cast<char>(a));
    i += len;
  }
  return out;
}

} // namespace lx
