// The name index of an account list: folded names mapped to the first account bearing them.
#include "core/account_name_index.h"

#include "lx/ansi_case.h"

namespace tw {

TAccountNameIndex::TAccountNameIndex(const TAccountList& list) : list_(list) {
  first_.reserve(static_cast<size_t>(list.Count()) * 2);
  for (int i = 0; i < list.Count(); ++i)
    Added(i);
}

std::string TAccountNameIndex::Key(lx::AnsiStringView name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name)
    key.push_back(lx::AnsiLowerChar(c));
  return key;
}

int TAccountNameIndex::IndexOfName(lx::AnsiStringView name) const {
  auto found = first_.find(Key(name));
  return found == first_.end() ? -1 : found->second;
}

void TAccountNameIndex::Added(int index) {
  // An earlier account of the same name keeps its place.
  first_.try_emplace(Key(list_.Items(index).Name), index);
}

} // namespace tw
