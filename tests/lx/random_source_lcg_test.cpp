// The seeded linear congruential generator and the system source's mapping to a range.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "lx/random_source.h"

TEST(LcgRandom, FollowsItsRecurrenceExactly) {
  lx::TLcgRandom zero(0);
  EXPECT_EQ(zero.RandomBelow(100), 0u); // the new state is 1; 1 * 100 >> 32 is 0
  EXPECT_EQ(zero.State(), 1u);

  lx::TLcgRandom one(1);
  std::vector<std::uint32_t> got;
  for (int i = 0; i < 5; ++i)
    got.push_back(one.RandomBelow(100));
  EXPECT_EQ(got, (std::vector<std::uint32_t>{3, 86, 20, 27, 67}));

  // The state advances also for 0 and 1, which always give 0.
  lx::TLcgRandom a(0x12345678);
  EXPECT_EQ(a.RandomBelow(0), 0u);
  EXPECT_EQ(a.RandomBelow(1), 0u);
  EXPECT_EQ(a.State(), 0x12345678u * 134775813u * 134775813u + 134775813u + 1u);
  // The full range: the result is the state itself.
  lx::TLcgRandom b(41);
  EXPECT_EQ(b.RandomBelow(0xFFFFFFFFu),
            static_cast<std::uint32_t>((std::uint64_t{41u * 134775813u + 1u} * 0xFFFFFFFFu) >> 32));
}

TEST(SystemRandom, StaysInRangeAndCoversIt) {
  lx::TSystemRandom random;
  EXPECT_EQ(random.RandomBelow(0), 0u);
  EXPECT_EQ(random.RandomBelow(1), 0u);
  std::array<int, 27> counts{};
  for (int i = 0; i < 27000; ++i) {
    const auto v = random.RandomBelow(27);
    ASSERT_LT(v, 27u);
    ++counts[v];
  }
  // Each of 27 values near 1000 times; far outside is a broken mapping, not chance.
  for (int c : counts) {
    EXPECT_GT(c, 700);
    EXPECT_LT(c, 1300);
  }
  // A range above half of 2^32 is covered in both halves.
  const std::uint32_t n = 0x80000001u;
  int high = 0;
  for (int i = 0; i < 4000; ++i)
    high += random.RandomBelow(n) >= n / 2;
  EXPECT_GT(high, 1700);
  EXPECT_LT(high, 2300);
}
