// The installed collation orders text keys; equality stays the Windows-1252 case fold.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/text_compare.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// A collation as a locale's might be: it ignores hyphens and sorts é with e.
lx::AnsiString Collated(lx::AnsiStringView text) {
  lx::AnsiString out;
  for (unsigned char c : text)
    if (c != '-') out.push_back(c == 0xE9 || c == 0xC9 ? 'e' : char(std::tolower(c)));
  return out;
}

int Collate(lx::AnsiStringView a, lx::AnsiStringView b) { return Collated(a).compare(Collated(b)); }

std::vector<int> CollatedRanks(const std::vector<lx::AnsiStringView>& texts) {
  return tw::RankBy(texts.size(), [&](size_t a, size_t b) { return Collate(texts[a], texts[b]); });
}

struct Installation {
  const char* what;
  tw::TTextRanker ranker;
};

const Installation kInstallations[] = {
    {"comparer alone", nullptr},
    {"ranker", CollatedRanks},
    {"ranker with ranks of its own scale",
     [](const std::vector<lx::AnsiStringView>& texts) {
       std::vector<int> ranks = CollatedRanks(texts);
       for (int& r : ranks)
         r = 3 * r + 1;
       return ranks;
     }},
};

const std::vector<lx::AnsiStringView> kTexts = {
    "bank", "-bank", "BANK", "ba-nk", "b-ank", "f", "\xC9t\xE9", "ete", "\xE9T\xC9", "apple", "",
};

class InstalledCollation : public testing::Test {
protected:
  void TearDown() override { tw::InstallTextComparer(nullptr); }
};

} // namespace

TEST_F(InstalledCollation, OrdersTextsAndBreaksItsTiesByTheFoldedText) {
  for (const Installation& in : kInstallations) {
    SCOPED_TRACE(in.what);
    tw::InstallTextComparer(Collate, in.ranker);
    EXPECT_LT(tw::CompareText("\xE9t\xE9", "f"), 0); // the collation's order, not the bytes'
    EXPECT_GT(tw::CompareText("\xE9t\xE9", "ete"), 0);
    EXPECT_LT(tw::CompareText("ba-nk", "BANK"), 0); // '-' before 'n' once the collation ties
    EXPECT_EQ(tw::CompareText("bank", "BANK"), 0);
    EXPECT_FALSE(tw::SameText("ba-nk", "bank"));

    // Texts the collation can't tell apart come in the order of their folded bytes; texts
    // equal up to case share a rank, or go by their bytes when asked.
    const std::vector<int> shared = tw::RankTexts(kTexts);
    const std::vector<int> byBytes = tw::RankTexts(kTexts, tw::TTextTies::ByBytes);
    EXPECT_EQ(shared, (std::vector<int>{5, 2, 5, 4, 3, 10, 8, 7, 8, 1, 0}));
    EXPECT_EQ(byBytes, (std::vector<int>{6, 2, 5, 4, 3, 10, 8, 7, 9, 1, 0}));
    for (size_t i = 0; i < kTexts.size(); ++i)
      for (size_t j = 0; j < kTexts.size(); ++j) {
        const int order = Sign(tw::CompareText(kTexts[i], kTexts[j]));
        EXPECT_EQ(Sign(shared[i] - shared[j]), order)
            << lx::AnsiBytes(kTexts[i]) << " / " << lx::AnsiBytes(kTexts[j]);
        EXPECT_EQ(tw::SameText(kTexts[i], kTexts[j]), order == 0);
      }
  }
}

TEST_F(InstalledCollation, RemovingItRestoresThePlainOrder) {
  tw::InstallTextComparer(Collate, CollatedRanks);
  tw::InstallTextComparer(nullptr);
  EXPECT_GT(tw::CompareText("\xE9t\xE9", "f"), 0);
  EXPECT_EQ(tw::RankTexts({"\xE9t\xE9", "f", "F"}), (std::vector<int>{2, 0, 0}));
}
