// The body stream's encodings byte for byte, and its read failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lx/error.h"
#include "passfile/body_stream.h"
#include "support/error_of.h"

namespace {

std::vector<uint8_t> Bytes(const tw::TBodyStream& s) { return {s.Data(), s.Data() + s.Size()}; }

using testing_support::ErrorOf;

} // namespace

TEST(BodyStream, EncodingsAreLittleEndianAndRoundTrip) {
  struct Case {
    const char* name;
    std::function<void(tw::TBodyStream&)> write;
    std::vector<uint8_t> bytes;
    std::function<void(tw::TBodyStream&)> readBack;
  };
  const Case cases[] = {
      {"text abc",
       [](auto& s) { tw::WriteStreamString("abc", s); },
       {0x03, 0, 0, 0, 'a', 'b', 'c'},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamString(s), "abc"); }},
      {"empty text",
       [](auto& s) { tw::WriteStreamString("", s); },
       {0, 0, 0, 0},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamString(s), ""); }},
      {"bytes above 127",
       [](auto& s) { tw::WriteStreamString("\xE9\x80", s); },
       {0x02, 0, 0, 0, 0xE9, 0x80},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamString(s), "\xE9\x80"); }},
      {"integer 30",
       [](auto& s) { tw::WriteStreamInteger(30, s); },
       {0x1E, 0, 0, 0},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamInteger(s), 30); }},
      {"integer -2",
       [](auto& s) { tw::WriteStreamInteger(-2, s); },
       {0xFE, 0xFF, 0xFF, 0xFF},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamInteger(s), -2); }},
      {"date-time 0",
       [](auto& s) { tw::WriteStreamDateTime(s, 0.0); },
       {0, 0, 0, 0, 0, 0, 0, 0},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamDateTime(s), 0.0); }},
      {"date-time 1.5",
       [](auto& s) { tw::WriteStreamDateTime(s, 1.5); },
       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
       [](auto& s) { EXPECT_EQ(tw::ReadStreamDateTime(s), 1.5); }},
      {"raw block",
       [](auto& s) { s.Write("\x01\x00\x02", 3); },
       {1, 0, 2},
       [](auto& s) {
         char block[3];
         s.Read(block, 3);
         EXPECT_EQ(std::memcmp(block, "\x01\x00\x02", 3), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw::TBodyStream stream;
    c.write(stream);
    EXPECT_EQ(Bytes(stream), c.bytes);
    EXPECT_EQ(stream.Position(), c.bytes.size());
    stream.Rewind();
    c.readBack(stream);
    EXPECT_EQ(stream.Remaining(), 0u);
  }
}

TEST(BodyStream, NegativeLengthReadsAsEmptyAndTheNextValueFollowsIt) {
  const uint8_t body[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x1E, 0, 0, 0};
  tw::TBodyStream stream(body, sizeof body);
  EXPECT_EQ(tw::ReadStreamString(stream), "");
  EXPECT_EQ(stream.Position(), 4u);
  EXPECT_EQ(tw::ReadStreamString(stream), ""); // the most negative length
  EXPECT_EQ(tw::ReadStreamInteger(stream), 30);
}

TEST(BodyStream, EveryShortReadFailsWithStreamReadError) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    std::function<void(tw::TBodyStream&)> read;
  };
  const Case cases[] = {
      {"string ends inside its bytes",
       {5, 0, 0, 0, 'a', 'b'},
       [](auto& s) { tw::ReadStreamString(s); }},
      {"string length larger than anything held",
       {0xFF, 0xFF, 0xFF, 0x7F, 'a'},
       [](auto& s) { tw::ReadStreamString(s); }},
      {"string length cut short", {3, 0}, [](auto& s) { tw::ReadStreamString(s); }},
      {"integer of 3 bytes", {1, 2, 3}, [](auto& s) { tw::ReadStreamInteger(s); }},
      {"date-time of 7 bytes", {0, 0, 0, 0, 0, 0, 0}, [](auto& s) { tw::ReadStreamDateTime(s); }},
      {"block longer than the rest", std::vector<uint8_t>(111),
       [](auto& s) {
         uint8_t info[112];
         s.Read(info, sizeof info);
       }},
      {"empty stream", {}, [](auto& s) { tw::ReadStreamInteger(s); }},
  };
  for (const auto& c : cases) {
    tw::TBodyStream stream(c.body.data(), c.body.size());
    EXPECT_EQ(ErrorOf([&] { c.read(stream); }), "Stream read error") << c.name;
  }
}

TEST(BodyStream, WritingAfterRewindOverwritesAndGrowsOnlyWhenNeeded) {
  tw::TBodyStream stream;
  tw::WriteStreamInteger(1, stream);
  tw::WriteStreamInteger(2, stream);
  stream.Rewind();
  tw::WriteStreamInteger(7, stream);
  EXPECT_EQ(stream.Size(), 8u);
  EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{7, 0, 0, 0, 2, 0, 0, 0}));
  tw::WriteStreamString("xyz", stream);
  EXPECT_EQ(stream.Size(), 11u);

  // Many small writes keep every byte in order across reallocations.
  tw::TBodyStream big;
  for (int i = 0; i < 10000; ++i)
    tw::WriteStreamInteger(i, big);
  big.Rewind();
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(tw::ReadStreamInteger(big), i);
}
