// Wiping secrets: the bytes handed over, and a string's whole buffer.
#include <gtest/gtest.h>

#include <array>

#include "lx/ansi_string.h"
#include "lx/secure_wipe.h"
#include "support/recording_allocator.h"

using testing_support::RecordedString;
using testing_support::RecordingAllocator;
using testing_support::ReleasedBlocks;

TEST(SecureWipe, ZeroesExactlyTheBytesHandedOver) {
  std::array<char, 8> bytes;
  bytes.fill('s');
  lx::SecureWipe(bytes.data() + 2, 4);
  EXPECT_EQ(std::string(bytes.data(), bytes.size()), std::string("ss\0\0\0\0ss", 8));
}

// A secret that once filled the buffer and was then cut short still lies beyond the string's end:
// the wipe reaches it there, and the emptied string keeps its buffer.
TEST(WipeString, ZeroesTheWholeBufferNotOnlyTheCharacters) {
  ReleasedBlocks released;
  {
    RecordedString<lx::AnsiCharTraits> text(100, 's', RecordingAllocator<char>(released));
    text.resize(3);
    const char* buffer = text.data();
    lx::WipeString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.data(), buffer);
    EXPECT_TRUE(released.Blocks.empty());
  }
  ASSERT_EQ(released.Blocks.size(), 1u);
  EXPECT_EQ(released.Blocks[0].find('s'), std::string::npos);

  // The same string released unwiped: the record does show a secret left behind.
  released.Blocks.clear();
  {
    RecordedString<> text(100, 's', RecordingAllocator<char>(released));
    text.resize(3);
  }
  ASSERT_EQ(released.Blocks.size(), 1u);
  EXPECT_NE(released.Blocks[0].find('s', 3), std::string::npos);
}
