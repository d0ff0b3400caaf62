// The account view's state and the list changes made through it.
#include "app/main_window/account_view.h"

#include <algorithm>
#include <unordered_set>

namespace app::main_window {

const tw::TAccount* TAccountView::At(int position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return shown_[static_cast<std::size_t>(position)];
}

int TAccountView::PositionOf(const tw::TAccount* account) const {
  const auto it = std::find(shown_.begin(), shown_.end(), account);
  return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

void TAccountView::Select(int position) {
  selected_ = position >= 0 && position < Count() ? position : -1;
}

int TAccountView::Wrapped(int position) const {
  if (position < 0) return Count() - 1;
  if (position >= Count()) return 0;
  return position;
}

void TAccountView::Fill(const tw::TAccountList& list) {
  shown_.clear();
  shown_.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const tw::TAccount& a = list.Items(i);
    if (!filtered_ || a.Visible) shown_.push_back(&a);
  }
  selected_ = -1;
}

void TAccountView::Clear() {
  shown_.clear();
  selected_ = -1;
}

int TAccountView::MarkVisible(tw::TAccountList& list) const {
  int visible = 0;
  for (int i = 0; i < list.Count(); ++i) {
    tw::TAccount& a = list.Items(i);
    a.Visible =
        tw::IsCategoryIndex(a.Category) && categories_[static_cast<std::size_t>(a.Category)];
    visible += a.Visible;
  }
  return visible;
}

const tw::TAccount* TAccountView::Add(tw::TAccountList& list,
                                      std::unique_ptr<tw::TAccount> account) {
  const tw::TAccount* added = account.get();
  shown_.reserve(shown_.size() + 1); // the push below cannot throw once the list holds it
  list.Add(std::move(account));
  shown_.push_back(added);
  return added;
}

void TAccountView::Delete(tw::TAccountList& list, int position) {
  const tw::TAccount* account = At(position);
  if (!account) return;
  // The view lets go of the account before it is released.
  shown_.erase(shown_.begin() + position);
  selected_ = -1;
  list.Delete(list.IndexOf(account));
}

int TAccountView::DeleteShown(tw::TAccountList& list, int limit,
                              const std::function<bool(const tw::TAccount&)>& pick) {
  std::unordered_set<const tw::TAccount*> gone;
  std::vector<const tw::TAccount*> kept;
  kept.reserve(shown_.size());
  for (const tw::TAccount* a : shown_)
    if (static_cast<int>(gone.size()) < limit && pick(*a))
      gone.insert(a);
    else
      kept.push_back(a);
  if (gone.empty()) return 0;
  shown_ = std::move(kept);
  selected_ = -1;
  list.DeleteIf([&](const tw::TAccount& a) { return gone.contains(&a); });
  return static_cast<int>(gone.size());
}

} // namespace app::main_window
