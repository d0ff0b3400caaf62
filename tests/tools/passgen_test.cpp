// The passphrase generator in both modes, driven by the seeded generator so outputs are exact.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "tools/passgen.h"

namespace {

std::string Text(const lx::AnsiString& s) { return std::string(lx::AnsiBytes(s)); }

struct ExactCase {
  std::uint32_t seed;
  tools::TPassGenSettings settings;
  const char* expected;
  std::uint32_t stateAfter; // shows how many draws were taken, dropped neighbours included
};

TEST(Passgen, GivesExactOutputsForAKnownState) {
  const ExactCase cases[] = {
      {1, {true, "C.vc#vc", false, 15, 15, 10, 10, 5}, "B{eh6ef", 0x296b6d78},
      {12345, {true, "C.vc#vc", false, 15, 15, 10, 10, 5}, "K@ap6il", 0x70a1bf50},
      {7, {true, "ab-#", false, 0, 0, 0, 0, 0}, "ab-2", 0x383b9c24},
      // An empty pattern falls back to weighted mode, as does an unchecked box.
      {1, {true, "", false, 15, 15, 10, 10, 5}, "f6>^M", 0x798c1a94},
      {1, {false, "C.vc#vc", false, 15, 15, 10, 10, 5}, "f6>^M", 0x798c1a94},
      {12345, {false, "", false, 15, 15, 10, 16, 16}, "0q^Az!nvueSej4TW", 0xdb03e1fe},
      {99, {false, "", true, 10, 10, 60, 20, 8}, "67[r:@<N*", 0x8c26dee6},
      {9, {false, "", true, 10, 10, 60, 20, 8}, ";w}W)aezT R", 0xaa1a2256},
      {2024, {false, "", false, 98, 1, 1, 12, 12}, "DITNBDVZOFEX", 0xe8a23d91},
      {5, {false, "", false, 0, 0, 0, 8, 8}, "ognqbxfe", 0x2b9ee98a},
      {3, {false, "", false, 0, 98, 0, 12, 12}, "848523724146", 0xa9c9f178},
      {0, {false, "", false, 15, 15, 10, 10, 12}, "", 0},
  };
  for (const auto& c : cases) {
    lx::TLcgRandom random(c.seed);
    EXPECT_EQ(Text(tools::GenerateRandomPassphrase(random, c.settings)), c.expected)
        << "seed " << c.seed << " pattern " << c.settings.Pattern;
    EXPECT_EQ(random.State(), c.stateAfter) << "seed " << c.seed;
  }
}

bool IsIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

TEST(Passgen, PatternLettersProduceTheirClasses) {
  lx::TLcgRandom random(77);
  const std::string_view punctuation = ",./<>?!@#$%^&*()-_=+[]{};:";
  for (int i = 0; i < 500; ++i) {
    const std::string s = Text(tools::GenerateRandomPassphrase(random, {true, "C.vc#vc"}));
    ASSERT_EQ(s.size(), 7u);
    EXPECT_TRUE(IsIn(s[0], "BCDFGHJKLMNPQRSTVWXZ")) << s;
    EXPECT_TRUE(IsIn(s[1], punctuation)) << s;
    EXPECT_TRUE(IsIn(s[2], "aeiouy")) << s;
    EXPECT_TRUE(IsIn(s[3], "bcdfghjklmnpqrstvwxz")) << s;
    EXPECT_TRUE(IsIn(s[4], "0123456789")) << s;
    EXPECT_TRUE(IsIn(s[5], "aeiouy")) << s;
    EXPECT_TRUE(IsIn(s[6], "bcdfghjklmnpqrstvwxz")) << s;
  }
  // Without class letters the pattern comes back as it is and takes no draws.
  lx::TLcgRandom still(5);
  EXPECT_EQ(Text(tools::GenerateRandomPassphrase(still, {true, "ab-!x"})), "ab-!x");
  EXPECT_EQ(still.State(), 5u);
}

TEST(Passgen, PatternAllowsEqualNeighboursWeightedModeNever) {
  lx::TLcgRandom random(11);
  bool sawPair = false;
  for (int i = 0; i < 300 && !sawPair; ++i) {
    const std::string s = Text(tools::GenerateRandomPassphrase(random, {true, "##"}));
    sawPair = s[0] == s[1];
  }
  EXPECT_TRUE(sawPair);
  // Digits only, where equal neighbours would be common without the rule.
  for (int i = 0; i < 300; ++i) {
    const std::string s =
        Text(tools::GenerateRandomPassphrase(random, {false, "", false, 0, 98, 0, 40, 40}));
    ASSERT_EQ(s.size(), 40u);
    for (std::size_t k = 1; k < s.size(); ++k)
      ASSERT_NE(s[k], s[k - 1]) << s;
  }
}

TEST(Passgen, WeightedLengthRunsFromMinimumToBelowMaximum) {
  struct Bounds {
    int32_t min, max;
    std::set<std::size_t> lengths;
  } cases[] = {
      {5, 10, {5, 6, 7, 8, 9}},
      {8, 8, {8}},
      {12, 10, {0}},
      {0, 0, {0}},
      {-3, 2, {1}}, // lengths below 1 become 1
      {0, 1, {1}},
  };
  lx::TLcgRandom random(3);
  for (const auto& c : cases) {
    std::set<std::size_t> seen;
    for (int i = 0; i < 400; ++i)
      seen.insert(
          tools::GenerateRandomPassphrase(random, {false, "", false, 15, 15, 10, c.max, c.min})
              .size());
    EXPECT_EQ(seen, c.lengths) << c.min << "-" << c.max;
  }
}

// A source that answers from a script, then with the last of the range.
class Scripted : public lx::IRandom {
public:
  std::deque<std::uint32_t> script;
  std::uint32_t RandomBelow(std::uint32_t n) override {
    if (script.empty()) return n == 0 ? 0 : n - 1;
    const auto v = script.front();
    script.pop_front();
    return v;
  }
};

TEST(Passgen, WeightsChooseTheClass) {
  struct Case {
    int32_t u, d, p;
    bool blank;
    std::uint32_t r;
    char expected; // the last character of the chosen class, or the blank
  } cases[] = {
      {98, 1, 1, false, 0, 'Z'},  {98, 1, 1, false, 97, 'Z'}, {98, 1, 1, false, 98, '9'},
      {98, 1, 1, false, 99, ':'}, {1, 1, 1, false, 2, ':'},   {1, 1, 1, false, 3, 'z'},
      {1, 1, 1, false, 99, 'z'},  {0, 0, 0, false, 0, 'z'},   {50, 50, 10, false, 99, '9'},
  };
  for (const auto& c : cases) {
    Scripted random;
    random.script = {0, c.r}; // the length draw, then the class
    const std::string s =
        Text(tools::GenerateRandomPassphrase(random, {false, "", c.blank, c.u, c.d, c.p, 1, 1}));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], c.expected) << c.u << "," << c.d << "," << c.p << " r=" << c.r;
  }
  Scripted blank;
  blank.script = {0, 2, 0}; // punctuation, and its first character
  EXPECT_EQ(Text(tools::GenerateRandomPassphrase(blank, {false, "", true, 1, 1, 1, 1, 1})), " ");
  Scripted noBlank;
  noBlank.script = {0, 2, 0};
  EXPECT_EQ(Text(tools::GenerateRandomPassphrase(noBlank, {false, "", false, 1, 1, 1, 1, 1})), ",");
}

TEST(Passgen, BlankOnlyWhenAllowedAndOnlyAsPunctuation) {
  lx::TLcgRandom random(21);
  bool sawBlank = false;
  for (int i = 0; i < 500; ++i) {
    const std::string without =
        Text(tools::GenerateRandomPassphrase(random, {false, "", false, 10, 10, 60, 20, 10}));
    EXPECT_EQ(without.find(' '), std::string::npos);
    const std::string with =
        Text(tools::GenerateRandomPassphrase(random, {false, "", true, 10, 10, 60, 20, 10}));
    sawBlank = sawBlank || with.find(' ') != std::string::npos;
    // Weights 98, 1, 0 leave no punctuation, so no blank either.
    const std::string none =
        Text(tools::GenerateRandomPassphrase(random, {false, "", true, 98, 2, 0, 20, 10}));
    EXPECT_EQ(none.find(' '), std::string::npos);
  }
  EXPECT_TRUE(sawBlank);
}

TEST(Passgen, SystemSourceGivesValidPassphrases) {
  lx::TSystemRandom random;
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string s =
        Text(tools::GenerateRandomPassphrase(random, {false, "", false, 15, 15, 10, 17, 16}));
    ASSERT_EQ(s.size(), 16u);
    for (std::size_t k = 1; k < s.size(); ++k)
      ASSERT_NE(s[k], s[k - 1]);
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 200u);
}

} // namespace
