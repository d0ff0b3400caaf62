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

// Ranks that also tell apart what the coarse ranks find equal. Coarse ranks from RankBy lie in
// [0, count), so the texts are grouped by them in linear time and only each group is sorted.
template <class Compare>
std::vector<int> Refined(const std::vector<int>& coarse, const Compare& compare) {
  const size_t count = coarse.size();
  auto lexicographic = [&](size_t a, size_t b) {
    if (coarse[a] != coarse[b]) return coarse[a] < coarse[b] ? -1 : 1;
    return compare(a, b);
  };
  if (std::any_of(coarse.begin(), coarse.end(),
                  [&](int r) { return r < 0 || static_cast<size_t>(r) >= count; }))
    return RankBy(count, lexicographic);
  std::vector<size_t> start(count + 1, 0);
  for (int r : coarse)
    ++start[r + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i)
    order[start[coarse[i]]++] = i;
  auto less = [&](size_t a, size_t b) { return compare(a, b) < 0; };
  for (size_t first = 0, last; first < count; first = last) {
    for (last = first + 1; last < count && coarse[order[last]] == coarse[order[first]];)
      ++last;
    // Mostly the group is one text in different cases, which needs no sorting.
    const auto begin = order.begin() + first, end = order.begin() + last;
    if (!std::all_of(begin + 1, end, [&](size_t i) { return compare(*begin, i) == 0; }))
      std::stable_sort(begin, end, less);
  }
  std::vector<int> rank(count);
  for (size_t i = 0; i < count; ++i)
    rank[order[i]] = i > 0 && lexicographic(order[i], order[i - 1]) == 0 ? rank[order[i - 1]]
                                                                         : static_cast<int>(i);
  return rank;
}

} // namespace

int CompareTextPlain(lx::AnsiStringView a, lx::AnsiStringView b) {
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

int CompareText(lx::AnsiStringView a, lx::AnsiStringView b) {
  const int plain = CompareTextPlain(a, b);
  const TTextComparer& comparer = Installed();
  if (plain == 0 || !comparer) return plain;
  const int collated = comparer(a, b);
  return collated != 0 ? collated : plain;
}

std::vector<int> RankTexts(const std::vector<lx::AnsiStringView>& texts, TTextTies ties) {
  const bool byBytes = ties == TTextTies::ByBytes;
  auto bytes = [&](size_t a, size_t b, int c) {
    return c == 0 && byBytes ? texts[a].compare(texts[b]) : c;
  };
  const TTextRanker& ranker = InstalledRanker();
  if (!ranker)
    return RankBy(texts.size(),
                  [&](size_t a, size_t b) { return bytes(a, b, CompareText(texts[a], texts[b])); });
  // One collation key per text; the folded texts only decide between texts the keys find equal.
  const std::vector<int> collated = ranker(texts);
  return Refined(collated, [&](size_t a, size_t b) {
    return bytes(a, b, CompareTextPlain(texts[a], texts[b]));
  });
}

} // namespace tw
