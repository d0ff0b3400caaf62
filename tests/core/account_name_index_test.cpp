// The name index answers as IndexOfName does, also as the list grows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/account_list.h"
#include "core/account_name_index.h"

namespace {

void Append(tw::TAccountList& list, const lx::AnsiString& name) {
  auto a = std::make_unique<tw::TAccount>(0.0);
  a->Name = name;
  list.Add(std::move(a));
}

// Names equal up to the Windows-1252 fold (É 0xC9 / é 0xE9, Š 0x8A / š 0x9A), names that only
// look alike (ß has no capital, × 0xD7 is no letter), duplicates and the empty name.
const std::vector<lx::AnsiString> kNames = {"Mail",
                                            "MAIL",
                                            "\xC9"
                                            "cole",
                                            "Bank",
                                            "\xE9"
                                            "COLE",
                                            "\x8A"
                                            "koda",
                                            "",
                                            "stra\xDF"
                                            "e",
                                            "\xD7",
                                            "bank"};
const std::vector<lx::AnsiString> kQueries = {"mail",
                                              "Mail",
                                              "\xE9"
                                              "cole",
                                              "\x9A"
                                              "KODA",
                                              "",
                                              "STRA\xDF"
                                              "E",
                                              "\xF7",
                                              "\xD7",
                                              "BANK",
                                              "absent"};

} // namespace

TEST(AccountNameIndex, AgreesWithIndexOfNameWhileTheListGrows) {
  tw::TAccountList list;
  Append(list, "bank");
  Append(list, "Mail");
  tw::TAccountNameIndex index(list);
  auto check = [&] {
    for (const auto& q : kQueries)
      EXPECT_EQ(index.IndexOfName(q), list.IndexOfName(q))
          << lx::AnsiBytes(q) << " among " << list.Count();
  };
  check();
  for (const auto& name : kNames) {
    Append(list, name);
    index.Added(list.Count() - 1);
    check();
  }
  EXPECT_EQ(index.IndexOfName("MAIL"), 1); // the first of its name, not the one added later
}
