// A look-up of an account list by name without regard to case that stays fast as the list grows.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/account_list.h"
#include "lx/ansi_string.h"

namespace tw {

// Answers IndexOfName for a list that only grows at its end while it is in use: built once from
// the list, told of every account appended after that. Names equal up to the Windows-1252 case
// fold (SameText) share one key, which keeps the index of the first of them, as IndexOfName does.
// Renaming an account to a name equal up to case keeps its key; any other change of a listed
// account's name, a deletion or a sort leaves the index stale, and it must be built again.
class TAccountNameIndex {
public:
  explicit TAccountNameIndex(const TAccountList& list);

  // The first account of that name without regard to case, or -1.
  int IndexOfName(lx::AnsiStringView name) const;
  // Takes note of the account the list holds at index (appended after the index was built).
  void Added(int index);

private:
  static std::string Key(lx::AnsiStringView name);

  const TAccountList& list_;
  std::unordered_map<std::string, int> first_;
};

} // namespace tw
