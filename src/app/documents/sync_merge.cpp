// The three-way merge and the union of two versions of a password file.
#include "app/documents/sync_merge.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "app/documents/merge.h"
#include "core/account_name_index.h"
#include "lx/ansi_case.h"

namespace app::documents {
namespace {

// The name as the window compares names: folded to lower case.
std::string Key(lx::AnsiStringView name) {
  std::string key(name.size(), '\0');
  for (size_t i = 0; i < name.size(); ++i)
    key[i] = lx::AnsiLowerChar(name[i]);
  return key;
}

// The accounts of one list by folded name, in list order.
class TByName {
public:
  explicit TByName(const tw::TAccountList& list) {
    slots_.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
      slots_[Key(list.Items(i).Name)].push_back(i);
  }
  // The index of the occurrence-th account of that name (from 0), or -1.
  int Find(const std::string& key, size_t occurrence) const {
    const auto found = slots_.find(key);
    return found == slots_.end() || occurrence >= found->second.size() ? -1
                                                                       : found->second[occurrence];
  }
  const std::vector<int>* All(const std::string& key) const {
    const auto found = slots_.find(key);
    return found == slots_.end() ? nullptr : &found->second;
  }

private:
  std::unordered_map<std::string, std::vector<int>> slots_;
};

// How often each name has come up so far in a walk through a list.
class TOccurrences {
public:
  size_t Next(const std::string& key) { return seen_[key]++; }

private:
  std::unordered_map<std::string, size_t> seen_;
};

bool SameFieldsButName(const tw::TAccount& a, const tw::TAccount& b) {
  return a.Username == b.Username && a.Passphrase == b.Passphrase && a.Category == b.Category &&
         a.URL == b.URL && a.Email == b.Email && a.Memo == b.Memo && a.Note == b.Note &&
         a.Created == b.Created && a.Expires == b.Expires;
}

// The merged list as it grows; the renamed accounts go last, named against the whole list.
class TMergedList {
public:
  explicit TMergedList(const tw::TAccountList& ours) {
    result_.Accounts = std::make_unique<tw::TAccountList>();
    result_.Accounts->SetSortOrder(ours.SortOrder());
  }
  void Take(const tw::TAccount& account) { result_.Accounts->Add(CopyOfAccount(account)); }
  void KeepRenamed(const tw::TAccount& account) { renamed_.push_back(&account); }
  TSyncMergeResult& Result() { return result_; }

  TSyncMergeResult Finish() {
    tw::TAccountNameIndex index(*result_.Accounts);
    for (const tw::TAccount* account : renamed_) {
      if (KeptAlready(index, *account)) continue;
      auto copy = CopyOfAccount(*account);
      copy->Name = FreeNumberedName(index, account->Name);
      index.Added(result_.Accounts->Add(std::move(copy)));
      ++result_.Renamed;
    }
    return std::move(result_);
  }

private:
  // An earlier merge of the same two versions (a conflict copy folded in on both machines) kept
  // theirs already under a numbered name: it is not added once more.
  bool KeptAlready(const tw::TAccountNameIndex& index, const tw::TAccount& account) const {
    for (long long n = 1;; ++n) {
      const int found = index.IndexOfName(account.Name + " " + lx::Ansi(std::to_string(n)));
      if (found < 0) return false;
      if (SameFieldsButName(result_.Accounts->Items(found), account)) return true;
    }
  }

  TSyncMergeResult result_;
  std::vector<const tw::TAccount*> renamed_;
};

} // namespace

bool SameStoredFields(const tw::TAccount& a, const tw::TAccount& b) {
  return a.Name == b.Name && SameFieldsButName(a, b);
}

TSyncMergeResult MergeThreeWay(const tw::TAccountList& base, const tw::TAccountList& ours,
                               const tw::TAccountList& theirs) {
  const TByName baseByName(base), theirsByName(theirs);
  std::vector<bool> paired(static_cast<size_t>(theirs.Count()));
  TMergedList merged(ours);
  auto& result = merged.Result();

  TOccurrences oursSeen;
  for (int i = 0; i < ours.Count(); ++i) {
    const tw::TAccount& o = ours.Items(i);
    const std::string key = Key(o.Name);
    const size_t occurrence = oursSeen.Next(key);
    const int b = baseByName.Find(key, occurrence), t = theirsByName.Find(key, occurrence);
    if (t >= 0) paired[static_cast<size_t>(t)] = true;
    if (b >= 0 && t >= 0) {
      const tw::TAccount &was = base.Items(b), &their = theirs.Items(t);
      if (SameStoredFields(o, was)) {
        merged.Take(their);
        if (!SameStoredFields(their, was)) ++result.Taken;
      } else {
        merged.Take(o);
        if (!SameStoredFields(their, was) && !SameStoredFields(their, o)) merged.KeepRenamed(their);
      }
    } else if (b >= 0) {
      // Deleted on their side: gone unless we changed it.
      if (SameStoredFields(o, base.Items(b)))
        ++result.Deleted;
      else
        merged.Take(o);
    } else {
      // New here, perhaps new there too under the same name.
      merged.Take(o);
      if (t >= 0 && !SameStoredFields(o, theirs.Items(t))) merged.KeepRenamed(theirs.Items(t));
    }
  }

  // Their accounts that no account of ours pairs with: new there, or deleted here.
  TOccurrences theirsSeen;
  for (int i = 0; i < theirs.Count(); ++i) {
    const tw::TAccount& their = theirs.Items(i);
    const std::string key = Key(their.Name);
    const size_t occurrence = theirsSeen.Next(key);
    if (paired[static_cast<size_t>(i)]) continue;
    const int b = baseByName.Find(key, occurrence);
    // Deleted here and unchanged there stays deleted.
    if (b >= 0 && SameStoredFields(their, base.Items(b))) continue;
    merged.Take(their);
    ++result.Taken;
  }
  return merged.Finish();
}

TSyncMergeResult MergeUnion(const tw::TAccountList& ours, const tw::TAccountList& theirs) {
  const TByName oursByName(ours);
  TMergedList merged(ours);
  for (int i = 0; i < ours.Count(); ++i)
    merged.Take(ours.Items(i));
  for (int i = 0; i < theirs.Count(); ++i) {
    const tw::TAccount& their = theirs.Items(i);
    const std::vector<int>* sameName = oursByName.All(Key(their.Name));
    if (!sameName) {
      merged.Take(their);
      ++merged.Result().Taken;
      continue;
    }
    bool held = false;
    for (int o : *sameName)
      held = held || SameStoredFields(ours.Items(o), their);
    if (!held) merged.KeepRenamed(their);
  }
  return merged.Finish();
}

} // namespace app::documents
