// The account list: ownership, look-ups by identity and by name, and sorting.
#include "core/account_list.h"

#include <algorithm>
#include <array>
#include <cmath>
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

void TAccountList::DeleteIf(const std::function<bool(const TAccount&)>& pick) {
  std::erase_if(accounts_, [&](const std::unique_ptr<TAccount>& a) { return pick(*a); });
}

void TAccountList::Clear() { accounts_.clear(); }

int TAccountList::IndexOf(const TAccount* account) const {
  for (int i = 0; i < Count(); ++i)
    if (accounts_[i].get() == account) return i;
  return -1;
}

int TAccountList::IndexOfName(lx::AnsiStringView name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(accounts_[i]->Name, name)) return i;
  return -1;
}

bool TAccountList::NameUsedByOther(lx::AnsiStringView name, int exceptIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (i != exceptIndex && SameText(accounts_[i]->Name, name)) return true;
  return false;
}

void TAccountList::Sort(const TCategoryTable& categories) {
  const size_t n = accounts_.size();
  // Every key is ranked once, so the sort itself compares numbers in one array; none for the
  // name order, where the names alone decide.
  std::vector<int> primary;
  auto datesOf = [&](double TAccount::*field) {
    std::vector<double> dates;
    dates.reserve(n);
    for (const auto& account : accounts_)
      dates.push_back((*account).*field);
    return RankBy(n, [&](int a, int b) { return CompareDates(dates[a], dates[b]); });
  };
  switch (sortOrder_) {
  case soName: break;
  case soUsername: {
    std::vector<lx::AnsiStringView> usernames;
    usernames.reserve(n);
    for (const auto& account : accounts_)
      usernames.push_back(account->Username);
    primary = RankTexts(usernames, TTextTies::Shared);
    break;
  }
  case soCreated: primary = datesOf(&TAccount::Created); break;
  case soExpires: primary = datesOf(&TAccount::Expires); break;
  case soCategory: {
    const std::array<int, kCategoryCount + 1> categoryRanks = CategoryRanks(categories);
    primary.reserve(n);
    for (const auto& account : accounts_)
      primary.push_back(categoryRanks[CategorySlot(account->Category)]);
    break;
  }
  default: return;
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  const bool byPrimary = !primary.empty();
  if (byPrimary)
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return primary[a] < primary[b]; });
  // Names decide within each run of accounts the primary key finds equal, and names equal up to
  // case still sort the same way whatever order the list had. Ranks within a run order its
  // names as ranks over the whole list would, and ranking the runs alone saves ranking every
  // name where the primary key is mostly distinct.
  std::vector<lx::AnsiStringView> names;
  std::vector<size_t> run, byName;
  for (auto first = order.begin(); first != order.end();) {
    const auto last = byPrimary
                          ? std::find_if(first + 1, order.end(),
                                         [&](size_t i) { return primary[i] != primary[*first]; })
                          : order.end();
    if (last - first > 1) {
      run.assign(first, last);
      names.clear();
      for (size_t i : run)
        names.push_back(accounts_[i]->Name);
      const std::vector<int> nameRanks = RankTexts(names, TTextTies::ByBytes);
      byName.resize(run.size());
      std::iota(byName.begin(), byName.end(), size_t{0});
      std::stable_sort(byName.begin(), byName.end(),
                       [&](size_t a, size_t b) { return nameRanks[a] < nameRanks[b]; });
      for (size_t i = 0; i < run.size(); ++i)
        first[static_cast<std::ptrdiff_t>(i)] = run[byName[i]];
    }
    first = last;
  }
  std::vector<std::unique_ptr<TAccount>> sorted;
  sorted.reserve(n);
  for (size_t i : order)
    sorted.push_back(std::move(accounts_[i]));
  accounts_ = std::move(sorted);
}

} // namespace tw
