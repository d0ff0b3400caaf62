// What the main window's account view shows: the accounts in view order (all of them, or those the
// category filter lets through), the selected one, and the filter. Accounts are added to and
// removed from the file's list through it, so that the list and the view never disagree.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/account.h"
#include "core/account_list.h"
#include "core/category_table.h"

namespace app::main_window {

// Which categories the filter shows, by category index.
using TCategoryFilter = std::array<bool, tw::kCategoryCount>;

class TAccountView {
public:
  TAccountView() { categories_.fill(true); }

  const std::vector<const tw::TAccount*>& Shown() const { return shown_; }
  int Count() const { return static_cast<int>(shown_.size()); }
  // The account at that position; null outside the view.
  const tw::TAccount* At(int position) const;
  int PositionOf(const tw::TAccount* account) const;

  // The selected position, -1 for none.
  int Selected() const { return selected_; }
  const tw::TAccount* SelectedAccount() const { return At(selected_); }
  // Selects a position of the view; any other number selects nothing.
  void Select(int position);
  // The position a move to `position` lands on: before the first is the last, after the last is
  // the first.
  int Wrapped(int position) const;

  // Shows the list's accounts in its order (with the filter on, only the visible ones); nothing is
  // selected.
  void Fill(const tw::TAccountList& list);
  void Clear();

  // The filter: whether it is on, and which categories it shows.
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on) { filtered_ = on; }
  TCategoryFilter& CategoryFilter() { return categories_; }
  const TCategoryFilter& CategoryFilter() const { return categories_; }
  // Marks the list's accounts visible by the category filter; the number marked.
  int MarkVisible(tw::TAccountList& list) const;

  // Appends the account to the list and to the end of the view. Throws what the list throws,
  // leaving both as they were.
  const tw::TAccount* Add(tw::TAccountList& list, std::unique_ptr<tw::TAccount> account);
  // Deletes the account at that position from the view and the list; nothing is selected.
  void Delete(tw::TAccountList& list, int position);
  // Deletes from the view and the list the first `limit` accounts, in view order, that `pick`
  // chooses; returns how many. Nothing is selected afterwards.
  int DeleteShown(tw::TAccountList& list, int limit,
                  const std::function<bool(const tw::TAccount&)>& pick);

private:
  std::vector<const tw::TAccount*> shown_;
  int selected_ = -1;
  bool filtered_ = false;
  TCategoryFilter categories_{};
};

} // namespace app::main_window
