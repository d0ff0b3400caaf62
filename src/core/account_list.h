// The ordered accounts of the open password file: file order, view order and the six sort orders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/account.h"

namespace tw {

class TCategoryTable;

// Values of SortOrder (also the option of that name and the tags of the sort commands).
enum TSortOrder : std::uint8_t {
  soNone = 0,
  soName = 1,
  soUsername = 2,
  soCreated = 3,
  soExpires = 4,
  soCategory = 5,
};

class TAccountList {
public:
  TAccountList();
  // Releases every account (each overwrites its secrets).
  ~TAccountList() = default;
  TAccountList(const TAccountList&) = delete;
  TAccountList& operator=(const TAccountList&) = delete;

  int Count() const { return static_cast<int>(accounts_.size()); }
  // Throws lx::Error "List index out of bounds (%d)" outside 0..Count()-1.
  TAccount& Items(int index);
  const TAccount& Items(int index) const;

  // Appends the account and takes it over; returns its index. A null account is not taken.
  int Add(std::unique_ptr<TAccount> account);
  // Makes room for that many accounts in all, so that adding them moves none.
  void Reserve(int count) { accounts_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
  // Removes and releases the account at index (bounds as Items).
  void Delete(int index);
  // Removes and releases every account that `pick` chooses, keeping the others' order.
  void DeleteIf(const std::function<bool(const TAccount&)>& pick);
  // Releases every account.
  void Clear();

  // The index of that very object, or -1.
  int IndexOf(const TAccount* account) const;
  // The first account whose Name equals name without regard to case, or -1.
  int IndexOfName(lx::AnsiStringView name) const;
  // True when an account at an index other than exceptIndex has that name (without regard to
  // case); -1 for an account not in the list yet.
  bool NameUsedByOther(lx::AnsiStringView name, int exceptIndex) const;

  std::uint8_t SortOrder() const { return sortOrder_; }
  // Stores the order; doesn't sort.
  void SetSortOrder(std::uint8_t order) { sortOrder_ = order; }
  // Sorts by SortOrder; none (and any value above 5) leaves the order unchanged. The category
  // order follows the names the table holds now; a category outside 0..29 sorts after all others.
  // Equal keys with equal names end in no particular order.
  void Sort(const TCategoryTable& categories);

private:
  std::vector<std::unique_ptr<TAccount>> accounts_;
  std::uint8_t sortOrder_ = soNone;
};

} // namespace tw
