// The arena: where blocks come from in and out of a scope, how long a region lives, and the zeroing
// of released blocks.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lx/ansi_string.h"
#include "lx/arena.h"

namespace {

constexpr std::size_t kRoom = 1 << 16;
const lx::AnsiString kLong = "a text too long to fit in the string itself";

TEST(Arena, CarvesBlocksOnlyWhileItsScopeIsOpen) {
  lx::Arena arena(kRoom);
  const std::size_t empty = arena.Used();
  lx::AnsiString first, second;
  {
    lx::ArenaScope scope(arena);
    first = lx::AnsiString(kLong);
    second = lx::AnsiString(kLong);
  }
  lx::AnsiString after = kLong;
  const std::size_t used = arena.Used();
  EXPECT_GT(used, empty);
  // One after the other, each behind a header of its own.
  EXPECT_GT(second.data(), first.data());
  EXPECT_LT(second.data() - first.data(), 2 * static_cast<std::ptrdiff_t>(kLong.size()));
  after += "x";
  EXPECT_EQ(arena.Used(), used);
  EXPECT_EQ(first, kLong);
  EXPECT_EQ(second, kLong);
}

TEST(Arena, ScopesNestAndRestoreTheOuterArena) {
  lx::Arena outer(kRoom), inner(kRoom);
  const std::size_t outerEmpty = outer.Used(), innerEmpty = inner.Used();
  lx::AnsiString a, b, c;
  {
    lx::ArenaScope outerScope(outer);
    {
      lx::ArenaScope innerScope(inner);
      a = lx::AnsiString(kLong);
    }
    b = lx::AnsiString(kLong);
  }
  c = lx::AnsiString(kLong);
  EXPECT_GT(inner.Used(), innerEmpty);
  EXPECT_GT(outer.Used(), outerEmpty);
  EXPECT_EQ(outer.Used() - outerEmpty, inner.Used() - innerEmpty);
}

// An arena without room, or whose room is used up, hands out heap blocks that work the same.
TEST(Arena, FallsBackToTheHeap) {
  for (std::size_t room : {std::size_t{0}, std::size_t{1}}) {
    lx::Arena arena(room);
    const std::size_t empty = arena.Used();
    std::vector<lx::AnsiString> texts;
    {
      lx::ArenaScope scope(arena);
      // Far more than the smallest region holds.
      for (int i = 0; i < 100000; ++i)
        texts.emplace_back(kLong);
    }
    EXPECT_TRUE(std::all_of(texts.begin(), texts.end(), [](auto& t) { return t == kLong; }));
    if (room == 0) {
      EXPECT_EQ(arena.Used(), empty);
    }
    texts.clear();
  }
}

// Blocks outlive the arena that carved them, on any thread; the region goes with the last of
// them (a leak or a use after release is reported by the sanitizers).
TEST(Arena, RegionLivesUntilItsLastBlockIsReleased) {
  auto texts = std::make_unique<std::vector<lx::AnsiString>>();
  {
    lx::Arena arena(kRoom);
    lx::ArenaScope scope(arena);
    for (int i = 0; i < 10; ++i)
      texts->emplace_back(kLong + std::to_string(i).c_str());
  }
  EXPECT_EQ(texts->back(), kLong + "9");
  std::thread([&] { texts->erase(texts->begin(), texts->begin() + 5); }).join();
  EXPECT_EQ(texts->front(), kLong + "5");
  texts.reset();
}

// A file read again writes into the pages the last read had, as it did with heap blocks.
TEST(Arena, TheNextArenaTakesUpARegionReleasedWhole) {
  const char* first = nullptr;
  {
    lx::Arena arena(kRoom);
    lx::ArenaScope scope(arena);
    lx::AnsiString text(kLong);
    first = text.data();
  }
  lx::Arena arena(kRoom);
  lx::ArenaScope scope(arena);
  lx::AnsiString text(kLong);
  EXPECT_EQ(text.data(), first);
}

TEST(Arena, ReleasedBlocksAreZeroed) {
  lx::Arena arena(kRoom);
  const char* buffer = nullptr;
  std::size_t size = 0;
  {
    lx::ArenaScope scope(arena);
    lx::AnsiString secret(kLong);
    buffer = secret.data();
    size = secret.capacity();
  }
  // The region still holds the released block: read it as the region's memory.
  ASAN_UNPOISON_MEMORY_REGION(buffer, size);
  EXPECT_TRUE(std::all_of(buffer, buffer + size, [](char c) { return c == 0; }));
  ASAN_POISON_MEMORY_REGION(buffer, size);
}

} // namespace
