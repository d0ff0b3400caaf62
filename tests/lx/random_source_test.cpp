// The non-secret random source and the filler text that overwrites secrets in dialogs.
#include <gtest/gtest.h>

#include <set>

#include "lx/random_source.h"

// Two generators with the same seed give the same draws; 500 draws below 7 are expected to hit all
// seven values, and 0 and 1 both give 0.
TEST(RandomSource, DrawsInRangeAndRepeatsWithTheSameSeed) {
  lx::TStdRandom a(42), b(42);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 500; ++i) {
    const auto n = a.RandomBelow(7);
    EXPECT_EQ(n, b.RandomBelow(7));
    EXPECT_LT(n, 7u);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(a.RandomBelow(0), 0u);
  EXPECT_EQ(a.RandomBelow(1), 0u);
}

TEST(RandomSource, FillerTextHasTheLengthAndCodesOfItsRule) {
  lx::TStdRandom random(3);
  std::set<std::size_t> lengths;
  std::set<unsigned char> codes;
  for (int i = 0; i < 300; ++i) {
    const lx::AnsiString text = lx::RandomFillerText(random, 10, 20);
    lengths.insert(text.size());
    codes.insert(text.begin(), text.end());
  }
  // With 10 and 20 as arguments, the lengths seen run from 10 to 29, and every code lies between
  // 32 and 211.
  EXPECT_EQ(*lengths.begin(), 10u);
  EXPECT_EQ(*lengths.rbegin(), 29u);
  EXPECT_GE(*codes.begin(), 32);
  EXPECT_LE(*codes.rbegin(), 211);
  EXPECT_GT(codes.size(), 150u); // the whole range is used
}
