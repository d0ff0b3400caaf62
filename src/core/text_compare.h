// Comparison of text keys without regard to case: account names, user names, category names.
#pragma once

#include <algorithm>
#include <functional>
#include <numeric>
#include <string_view>
#include <vector>

#include "lx/ansi_string.h"

namespace tw {

// Two texts are the same key exactly when they are equal after the Windows-1252 case fold
// (lx::AnsiLowerChar); whichever collation orders them, no other texts compare equal.

// A collation of Windows-1252 texts: negative, zero or positive. It must be a strict weak
// ordering that finds texts equal up to case equal; it may also find texts that differ by more
// than case equal (collations ignore some characters), and CompareText breaks those ties.
using TTextComparer = std::function<int(lx::AnsiStringView, lx::AnsiStringView)>;

// The fallback: letters folded to lower case by the Windows-1252 table, then byte order.
int CompareTextPlain(lx::AnsiStringView a, lx::AnsiStringView b);

// The rank of each text in a collation's order, texts it finds equal sharing one rank. Sorting
// many texts by rank needs one conversion per text where a collation compares converted texts.
using TTextRanker = std::function<std::vector<int>(const std::vector<lx::AnsiStringView>&)>;

// The process-wide collation: none unless the program installs the collation of the user's
// locale at start, with a ranker that agrees with it (without one, ranks come from the
// comparer). An empty comparer removes it.
void InstallTextComparer(TTextComparer comparer, TTextRanker ranker = {});

// The installed collation's order, ties broken by the folded texts (CompareTextPlain): zero
// exactly when SameText holds.
int CompareText(lx::AnsiStringView a, lx::AnsiStringView b);
inline bool SameText(lx::AnsiStringView a, lx::AnsiStringView b) {
  return CompareTextPlain(a, b) == 0;
}

// How RankTexts ranks texts that are equal without regard to case: sharing one rank, as
// CompareText finds them; or by their bytes, for a total order that doesn't depend on where
// the texts stood before.
enum class TTextTies { Shared, ByBytes };

// Ranks in CompareText's order.
std::vector<int> RankTexts(const std::vector<lx::AnsiStringView>& texts,
                           TTextTies ties = TTextTies::Shared);

// Ranks from any comparison of positions: what rankers do once they have keys that compare
// cheaply. Equal elements share the rank of the first of them in the sorted order, so the ranks
// don't depend on how the sort orders equal elements and an unstable sort will do. The
// comparison is a template parameter since it runs some n log n times.
template <class Compare> std::vector<int> RankBy(size_t count, const Compare& compare) {
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
  std::vector<int> rank(count);
  for (size_t i = 0; i < count; ++i)
    rank[order[i]] =
        i > 0 && compare(order[i], order[i - 1]) == 0 ? rank[order[i - 1]] : static_cast<int>(i);
  return rank;
}

} // namespace tw
