// The strength estimate: bands of bits, words, and that common passwords rate low.
#include <gtest/gtest.h>

#include <string>

#include "tools/strength.h"

TEST(Strength, RatesKnownPassphrasesInTheirBands) {
  struct Case {
    const char* passphrase;
    int minLevel, maxLevel;
  } cases[] = {
      {"", 0, 0},
      {"password", 0, 0},
      {"123456789", 0, 0},
      {"qwertyuiop", 0, 0},
      {"Tr0ub4dor&3", 0, 2},
      {"correct horse battery staple", 2, 4},
      {"k8#Vq2!mZr@9wLx$Tf4p", 4, 4},
  };
  for (const auto& c : cases) {
    const auto s = tools::EstimateStrength(c.passphrase);
    EXPECT_GE(s.Level, c.minLevel) << c.passphrase << " " << s.Bits;
    EXPECT_LE(s.Level, c.maxLevel) << c.passphrase << " " << s.Bits;
    EXPECT_STREQ(s.Word, tools::StrengthWord(s.Level));
  }
  EXPECT_EQ(tools::EstimateStrength("").Bits, 0);
  // Longer random text is stronger; a repeat adds little.
  EXPECT_GT(tools::EstimateStrength("k8#Vq2!mZr@9").Bits, tools::EstimateStrength("k8#Vq2").Bits);
  EXPECT_LT(tools::EstimateStrength("aaaaaaaaaaaaaaaaaaaa").Bits, 28);
}

TEST(Strength, WordsRunFromVeryWeakToVeryStrong) {
  const char* words[] = {"very weak", "weak", "medium", "strong", "very strong"};
  for (int level = 0; level < 5; ++level)
    EXPECT_STREQ(tools::StrengthWord(level), words[level]);
  EXPECT_STREQ(tools::StrengthWord(-1), "very weak");
  EXPECT_STREQ(tools::StrengthWord(9), "very strong");
}

TEST(Strength, TextAfterANulIsNotRated) {
  const std::string withNul("abc\0k8#Vq2!mZr@9wLx$Tf4p", 24);
  EXPECT_EQ(tools::EstimateStrength(withNul).Bits, tools::EstimateStrength("abc").Bits);
}
