// Case-insensitive text comparison, plain or through the installed locale collation.
#include "core/text_compare.h"

#include <algorithm>
#include <numeric>

#include "lx/ansi_case.h"

namespace tw {
namespace {

unsigned char LowerAnsi(char c) { return static_cast<unsigned char>(lx::AnsiLowerChar(c)); }

TTextComparer& Installed() {
  static TTextComparer comparer;
  return comparer;
}

TTextRanker& InstalledRanker() {
  static TTextRanker ranker;
  return ranker;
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

void InstallTextComparer(TTextComparer comparer, TTextRanker ranker) {
  if (!comparer) ranker = nullptr;
  Installed() = std::move(comparer);
  InstalledRanker() = std::move(ranker);
}

int CompareText(std::string_view a, std::string_view b) {
  const TTextComparer& comparer = Installed();
  return comparer ? comparer(a, b) : CompareTextPlain(a, b);
}

std::vector<int> RankBy(size_t count, const std::function<int(size_t, size_t)>& compare) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compare(a, b) < 0; });
  std::vector<int> rank(count);
  for (size_t i = 0; i < count; ++i)
    rank[order[i]] =
        i > 0 && compare(order[i], order[i - 1]) == 0 ? rank[order[i - 1]] : static_cast<int>(i);
  return rank;
}

std::vector<int> RankTexts(const std::vector<std::string_view>& texts) {
  if (const TTextRanker& ranker = InstalledRanker()) return ranker(texts);
  return RankBy(texts.size(), [&](size_t a, size_t b) { return CompareText(texts[a], texts[b]); });
}

} // namespace tw
