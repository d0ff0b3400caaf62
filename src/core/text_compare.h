// Comparison of text keys without regard to case: account names, user names, category names.
#pragma once

#include <functional>
#include <string_view>

namespace tw {

// Compares two Windows-1252 texts without regard to case: negative, zero or positive. Must be
// a strict weak ordering, since the account list sorts with it.
using TTextComparer = std::function<int(std::string_view, std::string_view)>;

// The fallback: letters folded to lower case by the Windows-1252 table, then byte order.
int CompareTextPlain(std::string_view a, std::string_view b);

// The process-wide comparer: the plain one unless the program installs the collation of the
// user's locale at start. An empty comparer restores the plain one.
void InstallTextComparer(TTextComparer comparer);
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

} // namespace tw
