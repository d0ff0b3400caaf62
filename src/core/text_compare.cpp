// Case-insensitive text comparison, plain or through the installed locale collation.
#include "core/text_compare.h"

namespace tw {
namespace {

unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  // À..Þ except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
  case 0x8A: return 0x9A; // Š
  case 0x8C: return 0x9C; // Œ
  case 0x8E: return 0x9E; // Ž
  case 0x9F: return 0xFF; // Ÿ
  }
  return c;
}

TTextComparer& Installed() {
  static TTextComparer comparer;
  return comparer;
}

} // namespace

int CompareTextPlain(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = LowerAnsi(static_cast<unsigned char>(a[i]));
    const int cb = LowerAnsi(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void InstallTextComparer(TTextComparer comparer) { Installed() = std::move(comparer); }

int CompareText(std::string_view a, std::string_view b) {
  const TTextComparer& comparer = Installed();
  return comparer ? comparer(a, b) : CompareTextPlain(a, b);
}

} // namespace tw
