// Names under the plain comparer and the locale collations: equal only up to case, ordered by
// the locale, and ranked the way they compare.
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "core/account_list.h"
#include "core/text_compare.h"
#include "platform/text_collation.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Which column of the table holds a comparer's expected order.
enum Column { kPlain, kC, kGerman, kSwedish };

struct Collation {
  const char* name; // "plain" installs nothing; otherwise a locale name for QLocale
  Column column;
};

void PrintTo(const Collation& c, std::ostream* out) { *out << c.name; }

struct Case {
  lx::AnsiString a, b;
  int sign[4]; // by Column
};

// clang-format off
const Case kCases[] = {
    // equal up to case, and nothing else is equal
    {"bank", "BANK", {0, 0, 0, 0}},
    {"\xC9t\xE9", "\xE9T\xC9", {0, 0, 0, 0}},               // Été
    {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", {0, 0, 0, 0}}, // Š Œ Ž Ÿ
    {"", "", {0, 0, 0, 0}},
    {"Ba\xADnk", "BANK", {1, 1, 1, 1}},                     // a soft hyphen inside
    {lx::AnsiString("a\0b", 3), "AB", {-1, -1, -1, -1}},       // a NUL inside
    {"a\x81" "b", "AB", {1, 1, 1, 1}},                      // a byte without a character
    {"stra\xDF" "e", "STRASSE", {1, 1, 1, 1}},              // ß is not ss
    // case never decides the order
    {"b", "A", {1, 1, 1, 1}},
    {"a", "B", {-1, -1, -1, -1}},
    {"Zoo", "apple", {1, 1, 1, 1}},
    {"abc", "AB", {1, 1, 1, 1}},
    // the locale decides the order
    {"\xE9t\xE9", "f", {1, 1, -1, -1}},                     // é with e
    {"\x9A" "ek", "tal", {1, 1, -1, -1}},                   // š with s
    {"\xE4", "b", {1, 1, -1, 1}},                           // ä with a, but after z in Swedish
    {"\xF6l", "zebra", {1, 1, -1, 1}},                      // ö likewise
    {"\x9A", "\xE9", {-1, 1, 1, 1}},                        // the C locale orders characters, not bytes
};
// clang-format on

class TextCollationTable : public testing::TestWithParam<Collation> {
protected:
  void SetUp() override {
    const Collation& c = GetParam();
    if (std::string(c.name) == "plain") return;
    const QLocale locale(QString::fromLatin1(c.name));
    auto collate = platform::LocaleTextComparer(locale);
    // Without ICU, Qt collates only the C locale and the process's own one.
    if (c.column == kGerman && collate("\xE9", "f") >= 0)
      GTEST_SKIP() << "Qt has no collation for " << c.name << " here: \xC3\xA9 sorts after f";
    if (c.column == kSwedish && collate("\xF6", "z") <= 0)
      GTEST_SKIP() << "Qt has no Swedish collation here: \xC3\xB6 sorts before z";
    tw::InstallTextComparer(std::move(collate), platform::LocaleTextRanker(locale));
  }
  void TearDown() override { tw::InstallTextComparer(nullptr); }

  int Expected(const Case& c) const { return c.sign[GetParam().column]; }
};

std::vector<lx::AnsiStringView> AllTexts() {
  std::vector<lx::AnsiStringView> texts;
  for (const Case& c : kCases) {
    texts.push_back(c.a);
    texts.push_back(c.b);
  }
  return texts;
}

} // namespace

TEST_P(TextCollationTable, EqualOnlyUpToCaseAndOrderedByTheLocale) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " / " + testing::PrintToString(c.b));
    EXPECT_EQ(Sign(tw::CompareText(c.a, c.b)), Expected(c));
    EXPECT_EQ(Sign(tw::CompareText(c.b, c.a)), -Expected(c));
    EXPECT_EQ(tw::SameText(c.a, c.b), Expected(c) == 0);
  }
}

TEST_P(TextCollationTable, RanksAgreeWithTheComparerOverAllTexts) {
  // Every pair of every text of the table, ranked together: the ranks must order them as the
  // comparer does, which also holds the comparer to one consistent order.
  const std::vector<lx::AnsiStringView> texts = AllTexts();
  const std::vector<int> shared = tw::RankTexts(texts);
  const std::vector<int> byBytes = tw::RankTexts(texts, tw::TTextTies::ByBytes);
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = 0; j < texts.size(); ++j) {
      SCOPED_TRACE(testing::PrintToString(texts[i]) + " / " + testing::PrintToString(texts[j]));
      const int order = Sign(tw::CompareText(texts[i], texts[j]));
      EXPECT_EQ(Sign(shared[i] - shared[j]), order);
      const int bytes = order != 0 ? order : Sign(texts[i].compare(texts[j]));
      EXPECT_EQ(Sign(byBytes[i] - byBytes[j]), bytes);
    }
}

TEST_P(TextCollationTable, CaseDoesNotSplitTheSort) {
  const std::vector<lx::AnsiStringView> texts = {"b", "A", "a", "B", "c"};
  EXPECT_EQ(tw::RankTexts(texts), (std::vector<int>{2, 0, 0, 2, 4}));
  EXPECT_EQ(tw::RankTexts(texts, tw::TTextTies::ByBytes), (std::vector<int>{3, 0, 1, 2, 4}));
}

TEST_P(TextCollationTable, NameLookUpsTellApartNamesThatDifferByMoreThanCase) {
  tw::TAccountList list;
  for (const char* name : {"BANK", "Ba\xADnk", "mail"}) {
    auto account = std::make_unique<tw::TAccount>();
    account->Name = name;
    list.Add(std::move(account));
  }
  EXPECT_EQ(list.IndexOfName("bank"), 0);
  EXPECT_EQ(list.IndexOfName("BA\xADNK"), 1);
  EXPECT_EQ(list.IndexOfName(lx::AnsiString("ba\0nk", 5)), -1);
  EXPECT_EQ(list.IndexOfName("ba\x81nk"), -1);
  EXPECT_FALSE(list.NameUsedByOther("Ba\xADnk", 1));
  EXPECT_TRUE(list.NameUsedByOther("Bank", 1));
}

INSTANTIATE_TEST_SUITE_P(Comparers, TextCollationTable,
                         testing::Values(Collation{"plain", kPlain}, Collation{"C", kC},
                                         Collation{"de_DE", kGerman}, Collation{"en_US", kGerman},
                                         Collation{"sv_SE", kSwedish}),
                         [](const testing::TestParamInfo<Collation>& info) {
                           return std::string(info.param.name);
                         });
