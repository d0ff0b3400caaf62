// Comparison of text keys without regard to case: account names, user names, category names.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace tw {

// Compares two Windows-1252 texts without regard to case: negative, zero or positive. Must be
// a strict weak ordering, since the account list sorts with it.
using TTextComparer = std::function<int(std::string_view, std::string_view)>;

// The fallback: letters folded to lower case by the Windows-1252 table, then byte order.
int CompareTextPlain(std::string_view a, std::string_view b);

// The rank of each text in the comparer's order, equal texts sharing one rank. Sorting many
// texts by rank needs one conversion per text where a collation compares converted texts.
using TTextRanker = std::function<std::vector<int>(const std::vector<std::string_view>&)>;

// The process-wide comparer: the plain one unless the program installs the collation of the
// user's locale at start, with a ranker that agrees with it (without one, ranks come from the
// comparer). An empty comparer restores the plain one.
void InstallTextComparer(TTextComparer comparer, TTextRanker ranker = {});
int CompareText(std::string_view a, std::string_view b);
std::vector<int> RankTexts(const std::vector<std::string_view>& texts);

// Ranks from any comparison: what rankers do once they have keys that compare cheaply.
std::vector<int> RankBy(size_t count, const std::function<int(size_t, size_t)>& compare);
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

} // namespace tw
