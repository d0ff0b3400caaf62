// The six sort orders of the account list with their tie-breaks, and the injected comparer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/account_list.h"
#include "core/category_table.h"
#include "core/text_compare.h"

namespace {

struct Row {
  lx::AnsiString name, user;
  double created, expires;
  int category;
};

// Fills a list in the given order and gives the names after sorting.
std::vector<lx::AnsiString> Sorted(const std::vector<Row>& rows, int order,
                                   const tw::TCategoryTable& table) {
  tw::TAccountList list;
  for (const Row& r : rows) {
    auto a = std::make_unique<tw::TAccount>();
    a->Name = r.name;
    a->Username = r.user;
    a->Created = r.created;
    a->Expires = r.expires;
    a->Category = r.category;
    list.Add(std::move(a));
  }
  list.SetSortOrder(static_cast<std::uint8_t>(order));
  list.Sort(table);
  std::vector<lx::AnsiString> names;
  for (int i = 0; i < list.Count(); ++i)
    names.push_back(list.Items(i).Name);
  return names;
}

using Names = std::vector<lx::AnsiString>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<Row> kRows = {
    // name     user     created expires category
    {"mail", "Zed", 30, 0, 4},   {"Bank", "amy", 10, 500, 31}, {"shop", "AMY", 20, 400, 2},
    {"Apple", "bob", 10, 0, -1}, {"cloud", "", 40, 400, 2},    {"Zoo", "Amy", 50, 300, 0},
};

} // namespace

TEST(AccountSort, EachOrderWithItsTieBreak) {
  tw::TCategoryTable table;
  table.SetCategoryName(0, "work");
  table.SetCategoryName(2, "Home");
  table.SetCategoryName(4, "banking");
  struct Case {
    int order;
    Names expected;
  } cases[] = {
      {0, {"mail", "Bank", "shop", "Apple", "cloud", "Zoo"}},
      {1, {"Apple", "Bank", "cloud", "mail", "shop", "Zoo"}},
      // "", then amy/AMY/Amy by name, then bob, Zed
      {2, {"cloud", "Bank", "shop", "Zoo", "Apple", "mail"}},
      {3, {"Apple", "Bank", "shop", "mail", "cloud", "Zoo"}},
      // never-expiring first, equal dates by name
      {4, {"Apple", "mail", "Zoo", "cloud", "shop", "Bank"}},
      // banking, Home, work, then categories outside the table (31, -1) by name
      {5, {"mail", "cloud", "shop", "Zoo", "Apple", "Bank"}},
      // an order the list doesn't know leaves it alone
      {6, {"mail", "Bank", "shop", "Apple", "cloud", "Zoo"}},
      {255, {"mail", "Bank", "shop", "Apple", "cloud", "Zoo"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sorted(kRows, c.order, table), c.expected) << c.order;
}

TEST(AccountSort, ByCategoryFollowsTheNamesInUse) {
  tw::TCategoryTable table; // "Category 1", "Category 10", "Category 2", ... by text
  const std::vector<Row> rows = {
      {"a", "", 0, 0, 1}, {"b", "", 0, 0, 9}, {"c", "", 0, 0, 0}, {"d", "", 0, 0, 30}};
  EXPECT_EQ(Sorted(rows, 5, table), (Names{"c", "b", "a", "d"}));
  table.SetCategoryName(1, "Alpha");
  EXPECT_EQ(Sorted(rows, 5, table), (Names{"a", "c", "b", "d"}));
  // Two categories with the same name (without regard to case) sort together, by name.
  table.SetCategoryName(0, "ALPHA");
  const std::vector<Row> same = {{"z", "", 0, 0, 0}, {"y", "", 0, 0, 9}, {"x", "", 0, 0, 1}};
  EXPECT_EQ(Sorted(same, 5, table), (Names{"x", "z", "y"}));
}

TEST(AccountSort, DatesThatAreNotNumbersSortLastAndDoNotBreakTheSort) {
  tw::TCategoryTable table;
  std::vector<Row> rows;
  for (int i = 0; i < 200; ++i)
    rows.push_back({"n" + lx::Ansi(std::to_string(1000 + i)), "",
                    (i % 3 == 0) ? kNaN : double(i % 7), (i % 5 == 0) ? kNaN : double(i % 4), 0});
  for (int order : {3, 4}) {
    Names names = Sorted(rows, order, table);
    ASSERT_EQ(names.size(), rows.size());
    // All NaN dates come after all numbers, and each group is by date then name.
    std::vector<Row> byName;
    for (const auto& n : names)
      for (const auto& r : rows)
        if (r.name == n) byName.push_back(r);
    bool seenNaN = false;
    for (std::size_t i = 0; i < byName.size(); ++i) {
      const double d = order == 3 ? byName[i].created : byName[i].expires;
      if (std::isnan(d)) {
        seenNaN = true;
      } else {
        EXPECT_FALSE(seenNaN) << "number after NaN at " << i;
      }
      if (i > 0) {
        const double p = order == 3 ? byName[i - 1].created : byName[i - 1].expires;
        if (!std::isnan(d) && !std::isnan(p)) {
          EXPECT_LE(p, d);
        }
        if ((std::isnan(d) && std::isnan(p)) || p == d) {
          EXPECT_LT(byName[i - 1].name, byName[i].name);
        }
      }
    }
  }
}

TEST(AccountSort, TextKeysGoThroughTheInstalledComparer) {
  // A collation that puts accented letters next to their base letters, as a locale would.
  tw::InstallTextComparer([](lx::AnsiStringView a, lx::AnsiStringView b) {
    auto fold = [](lx::AnsiStringView s) {
      lx::AnsiString out;
      for (unsigned char c : s)
        out.push_back(c == 0xE9 || c == 0xC9 ? 'e' : char(std::tolower(c)));
      return out;
    };
    return fold(a).compare(fold(b));
  });
  tw::TCategoryTable table;
  const std::vector<Row> rows = {
      {"f", "", 0, 0, 0}, {"\xE9t\xE9", "", 0, 0, 0}, {"d", "", 0, 0, 0}, {"Ea", "", 0, 0, 0}};
  Names names = Sorted(rows, 1, table);
  tw::InstallTextComparer(nullptr);
  EXPECT_EQ(names, (Names{"d", "Ea", "\xE9t\xE9", "f"}));
  // The plain comparer is back: é sorts after every ASCII letter.
  EXPECT_EQ(Sorted(rows, 1, table), (Names{"d", "Ea", "f", "\xE9t\xE9"}));
}
