// The account list: ownership, look-ups by identity and by name, and sorting.
#include "core/account_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <utility>

#include "core/category_table.h"
#include "core/text_compare.h"
#include "lx/error.h"

namespace tw {
namespace {

// Dates come from files and may hold any bit pattern; a value that is not a number sorts
// after every date so that the order stays a strict weak ordering.
int CompareDates(double a, double b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Sort position of each category by its current name; equal names share a position and
// a category outside the table comes after all of them.
std::array<int, kCategoryCount + 1> CategoryRanks(const TCategoryTable& categories) {
  std::array<int, kCategoryCount> order;
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return CompareText(categories.CategoryName(a), categories.CategoryName(b)) < 0;
  });
  std::array<int, kCategoryCount + 1> rank{};
  for (int i = 0; i < kCategoryCount; ++i) {
    const bool sameAsPrevious =
        i > 0 && SameText(categories.CategoryName(order[i]), categories.CategoryName(order[i - 1]));
    rank[order[i]] = sameAsPrevious ? rank[order[i - 1]] : i;
  }
  rank[kCategoryCount] = kCategoryCount;
  return rank;
}

int CategorySlot(std::int32_t category) {
  return IsCategoryIndex(category) ? category : kCategoryCount;
}

} // namespace

TAccountList::TAccountList() { accounts_.reserve(100); }

TAccount& TAccountList::Items(int index) {
  return const_cast<TAccount&>(std::as_const(*this).Items(index));
}

const TAccount& TAccountList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw lx::Error(lx::Format("List index out of bounds (%s)", {std::to_string(index)}));
  return *accounts_[index];
}

int TAccountList::Add(std::unique_ptr<TAccount> account) {
  if (!account) return -1;
  accounts_.push_back(std::move(account));
  return Count() - 1;
}

void TAccountList::Delete(int index) {
  Items(index); // bounds
  accounts_.erase(accounts_.begin() + index);
}

void TAccountList::Clear() { accounts_.clear(); }

int TAccountList::IndexOf(const TAccount* account) const {
  for (int i = 0; i < Count(); ++i)
    if (accounts_[i].get() == account) return i;
  return -1;
}

int TAccountList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(accounts_[i]->Name, name)) return i;
  return -1;
}

bool TAccountList::NameUsedByOther(std::string_view name, int exceptIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (i != exceptIndex && SameText(accounts_[i]->Name, name)) return true;
  return false;
}

void TAccountList::Sort(const TCategoryTable& categories) {
  using Key = std::function<int(const TAccount&, const TAccount&)>;
  Key primary;
  bool byNameAfter = true;
  std::array<int, kCategoryCount + 1> ranks{};
  switch (sortOrder_) {
  case soName:
    primary = [](const TAccount& a, const TAccount& b) { return CompareText(a.Name, b.Name); };
    byNameAfter = false;
    break;
  case soUsername:
    primary = [](const TAccount& a, const TAccount& b) {
      return CompareText(a.Username, b.Username);
    };
    break;
  case soCreated:
    primary = [](const TAccount& a, const TAccount& b) {
      return CompareDates(a.Created, b.Created);
    };
    break;
  case soExpires:
    primary = [](const TAccount& a, const TAccount& b) {
      return CompareDates(a.Expires, b.Expires);
    };
    break;
  case soCategory:
    ranks = CategoryRanks(categories);
    primary = [&ranks](const TAccount& a, const TAccount& b) {
      return ranks[CategorySlot(a.Category)] - ranks[CategorySlot(b.Category)];
    };
    break;
  default: return;
  }
  std::sort(accounts_.begin(), accounts_.end(), [&](const auto& a, const auto& b) {
    int c = primary(*a, *b);
    if (c == 0 && byNameAfter) c = CompareText(a->Name, b->Name);
    return c < 0;
  });
}

} // namespace tw
