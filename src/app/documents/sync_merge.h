// Folding two versions of one password file together: the three-way merge against the version
// both started from, and the two-way union for copies without a common version (a sync tool's
// conflict copies). Accounts have no identity but their name, so they are paired by name without
// regard to case, and by order among accounts of equal names. Nothing is lost: where both sides
// differ, ours stays and theirs is kept beside it under a free numbered name.
#pragma once

#include <memory>

#include "core/account.h"
#include "core/account_list.h"

namespace app::documents {

struct TSyncMergeResult {
  // The merged accounts: ours in our order, then what only their side has, then their versions
  // of the accounts both sides changed, renamed. Copies: the inputs are left as they were.
  std::unique_ptr<tw::TAccountList> Accounts;
  // Accounts taken from their side: changed there only, added there, or changed there and
  // deleted here.
  int Taken = 0;
  // Accounts deleted on their side and unchanged here, so deleted.
  int Deleted = 0;
  // Accounts both sides hold differently: theirs added under a new name.
  int Renamed = 0;
};

// Every stored field the same (the name exactly, not only up to case).
bool SameStoredFields(const tw::TAccount& a, const tw::TAccount& b);

// The three-way merge: an account changed on one side only takes that side's version; changed on
// both sides to different values keeps ours and adds theirs renamed; deleted on one side and
// unchanged on the other is deleted; deleted on one side and changed on the other is kept.
TSyncMergeResult MergeThreeWay(const tw::TAccountList& base, const tw::TAccountList& ours,
                               const tw::TAccountList& theirs);

// The union: ours, then each of their accounts that no account of ours of that name equals in
// every stored field; one whose name ours already bears is renamed.
TSyncMergeResult MergeUnion(const tw::TAccountList& ours, const tw::TAccountList& theirs);

} // namespace app::documents
