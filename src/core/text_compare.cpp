// Case-insensitive text comparison, plain or through the installed locale collation.
#include "core/text_compare.h"

#include "lx/ansi_case.h"

namespace tw {
namespace {

unsigned char LowerAnsi(char c) { return static_cast<unsigned char>(lx::AnsiLowerChar(c)); }

TTextComparer& Installed() {
  static TTextComparer comparer;
  return comparer;
}

} // namespace

int CompareTextPlain(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = LowerAnsi(a[i]);
    const int cb = LowerAnsi(b[i]);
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
