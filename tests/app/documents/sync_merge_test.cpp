// The three-way merge and the union of two versions of a password file, case by case: which
// version of each account survives, in which order, and that no edit is lost.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/documents/sync_merge.h"

namespace {

using app::documents::MergeThreeWay;
using app::documents::MergeUnion;
using Spec = std::vector<std::string>; // "Name=user name", in list order

std::unique_ptr<tw::TAccountList> ListOf(const Spec& spec) {
  auto list = std::make_unique<tw::TAccountList>();
  for (const std::string& entry : spec) {
    auto account = std::make_unique<tw::TAccount>(40000.0);
    const auto at = entry.find('=');
    account->Name = lx::Ansi(entry.substr(0, at));
    account->Username = lx::Ansi(entry.substr(at + 1));
    account->Passphrase = "pw";
    list->Add(std::move(account));
  }
  return list;
}

Spec SpecOf(const tw::TAccountList& list) {
  Spec spec;
  for (int i = 0; i < list.Count(); ++i)
    spec.push_back(std::string(lx::AnsiBytes(list.Items(i).Name)) + "=" +
                   std::string(lx::AnsiBytes(list.Items(i).Username)));
  return spec;
}

struct ThreeWayCase {
  const char* what;
  Spec base, ours, theirs, merged;
  int taken, deleted, renamed;
};

class ThreeWay : public testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWay, KeepsEveryEdit) {
  const ThreeWayCase& c = GetParam();
  const auto base = ListOf(c.base), ours = ListOf(c.ours), theirs = ListOf(c.theirs);
  const auto result = MergeThreeWay(*base, *ours, *theirs);
  EXPECT_EQ(SpecOf(*result.Accounts), c.merged);
  EXPECT_EQ(result.Taken, c.taken);
  EXPECT_EQ(result.Deleted, c.deleted);
  EXPECT_EQ(result.Renamed, c.renamed);
  // The inputs stay as they were.
  EXPECT_EQ(SpecOf(*ours), c.ours);
  EXPECT_EQ(SpecOf(*theirs), c.theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWay,
    testing::Values(
        ThreeWayCase{"nothing changed",
                     {"A=a", "B=b"},
                     {"A=a", "B=b"},
                     {"A=a", "B=b"},
                     {"A=a", "B=b"},
                     0,
                     0,
                     0},
        ThreeWayCase{"changed there only",
                     {"A=a", "B=b"},
                     {"A=a", "B=b"},
                     {"A=a", "B=b2"},
                     {"A=a", "B=b2"},
                     1,
                     0,
                     0},
        ThreeWayCase{"changed here only",
                     {"A=a", "B=b"},
                     {"A=a2", "B=b"},
                     {"A=a", "B=b"},
                     {"A=a2", "B=b"},
                     0,
                     0,
                     0},
        ThreeWayCase{"changed alike on both", {"A=a"}, {"A=x"}, {"A=x"}, {"A=x"}, 0, 0, 0},
        ThreeWayCase{"changed differently on both: theirs renamed",
                     {"A=a", "A 1=z"},
                     {"A=ours", "A 1=z"},
                     {"A=theirs", "A 1=z"},
                     {"A=ours", "A 1=z", "A 2=theirs"},
                     0,
                     0,
                     1},
        ThreeWayCase{"deleted there, unchanged here",
                     {"A=a", "B=b"},
                     {"A=a", "B=b"},
                     {"A=a"},
                     {"A=a"},
                     0,
                     1,
                     0},
        ThreeWayCase{"deleted here, unchanged there",
                     {"A=a", "B=b"},
                     {"A=a"},
                     {"A=a", "B=b"},
                     {"A=a"},
                     0,
                     0,
                     0},
        ThreeWayCase{"deleted there, changed here: kept",
                     {"A=a", "B=b"},
                     {"A=a", "B=b2"},
                     {"A=a"},
                     {"A=a", "B=b2"},
                     0,
                     0,
                     0},
        ThreeWayCase{"deleted here, changed there: kept",
                     {"A=a", "B=b"},
                     {"A=a"},
                     {"A=a", "B=b2"},
                     {"A=a", "B=b2"},
                     1,
                     0,
                     0},
        ThreeWayCase{"deleted on both", {"A=a", "B=b"}, {"A=a"}, {"A=a"}, {"A=a"}, 0, 0, 0},
        ThreeWayCase{"added on each side",
                     {"A=a"},
                     {"A=a", "N=n"},
                     {"A=a", "T=t"},
                     {"A=a", "N=n", "T=t"},
                     1,
                     0,
                     0},
        ThreeWayCase{"added on both under one name, differently",
                     {},
                     {"N=ours"},
                     {"N=theirs"},
                     {"N=ours", "N 1=theirs"},
                     0,
                     0,
                     1},
        ThreeWayCase{"added on both alike", {}, {"N=n"}, {"N=n"}, {"N=n"}, 0, 0, 0},
        ThreeWayCase{"names paired without regard to case",
                     {"Mail=a"},
                     {"Mail=a"},
                     {"MAIL=a"},
                     {"MAIL=a"},
                     1,
                     0,
                     0},
        ThreeWayCase{"equal names paired by their order",
                     {"D=1", "D=2"},
                     {"D=1", "D=2 here"},
                     {"D=1 there", "D=2"},
                     {"D=1 there", "D=2 here"},
                     1,
                     0,
                     0},
        ThreeWayCase{"renamed here, changed there: both kept",
                     {"A=a"},
                     {"B=a"},
                     {"A=a2"},
                     {"B=a", "A=a2"},
                     1,
                     0,
                     0},
        ThreeWayCase{"renamed here, unchanged there", {"A=a"}, {"B=a"}, {"A=a"}, {"B=a"}, 0, 0, 0}),
    [](const testing::TestParamInfo<ThreeWayCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(ThreeWayFields, EveryStoredFieldCountsAsAChange) {
  // A change of the memo alone (here) and of the expiry alone (there) on two accounts: both kept.
  const auto base = ListOf({"A=a", "B=b"});
  const auto ours = ListOf({"A=a", "B=b"});
  const auto theirs = ListOf({"A=a", "B=b"});
  ours->Items(0).Memo = "line one\r\nline two";
  theirs->Items(1).Expires = 50000.0;
  const auto merged = MergeThreeWay(*base, *ours, *theirs);
  ASSERT_EQ(merged.Accounts->Count(), 2);
  EXPECT_EQ(merged.Accounts->Items(0).Memo, "line one\r\nline two");
  EXPECT_EQ(merged.Accounts->Items(1).Expires, 50000.0);
  // The same account changed in two fields on two sides is a conflict, not a blend.
  ours->Items(1).Note = "here";
  const auto conflict = MergeThreeWay(*base, *ours, *theirs);
  EXPECT_EQ(SpecOf(*conflict.Accounts), (Spec{"A=a", "B=b", "B 1=b"}));
  EXPECT_EQ(conflict.Accounts->Items(1).Note, "here");
  EXPECT_EQ(conflict.Accounts->Items(2).Expires, 50000.0);
}

TEST(Union, AddsNoSecondCopyOfAVersionKeptUnderANumberedName) {
  // The other machine's version was kept here as "Bank 1" by an earlier merge; its conflict copy
  // still names it "Bank".
  const auto ours = ListOf({"Bank=here", "Bank 1=there"});
  const auto copy = ListOf({"Bank=there", "Shop=s"});
  const auto result = MergeUnion(*ours, *copy);
  EXPECT_EQ(SpecOf(*result.Accounts), (Spec{"Bank=here", "Bank 1=there", "Shop=s"}));
  EXPECT_EQ(result.Renamed, 0);
  const auto again = MergeThreeWay(*ListOf({"Bank=was"}), *ours, *ListOf({"Bank=there"}));
  EXPECT_EQ(SpecOf(*again.Accounts), (Spec{"Bank=here", "Bank 1=there"}));
}

TEST(Union, TakesEqualAccountsOnceAndRenamesTheOthers) {
  const auto ours = ListOf({"Mail=a", "Bank=b", "Bank 1=c"});
  const auto theirs = ListOf({"mail=a", "Mail=a", "Bank=b2", "Shop=s"});
  const auto result = MergeUnion(*ours, *theirs);
  // "mail" differs from "Mail" in its name, a stored field: kept, renamed by the rule.
  EXPECT_EQ(SpecOf(*result.Accounts),
            (Spec{"Mail=a", "Bank=b", "Bank 1=c", "Shop=s", "mail 1=a", "Bank 2=b2"}));
  EXPECT_EQ(result.Taken, 1);
  EXPECT_EQ(result.Renamed, 2);
}

} // namespace
