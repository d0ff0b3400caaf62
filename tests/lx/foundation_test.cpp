// Date-time values, the clock slot, Windows-1252 conversion and message identifiers.
#include <gtest/gtest.h>

#include <cmath>

#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/datetime_value.h"
#include "lx/error.h"
#include "lx/message_id.h"

TEST(DateTimeValue, EncodesAndDecodesAroundTheEpoch) {
  struct Case {
    int y, m, d;
    double value;
  } cases[] = {{1899, 12, 30, 0},    {1899, 12, 31, 1},  {1900, 1, 1, 2},
               {2004, 5, 12, 38119}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
               {2000, 2, 29, 36585}};
  for (const auto& c : cases) {
    EXPECT_EQ(lx::EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    auto parts = lx::DecodeDate(c.value);
    EXPECT_EQ(parts.year, c.y);
    EXPECT_EQ(parts.month, c.m);
    EXPECT_EQ(parts.day, c.d);
  }
  EXPECT_THROW(lx::EncodeDate(2004, 2, 30), lx::EConvertError);
  EXPECT_THROW(lx::EncodeDate(0, 1, 1), lx::EConvertError);
  EXPECT_THROW(lx::EncodeTime(24, 0, 0, 0), lx::EConvertError);
  try {
    lx::EncodeDate(2001, 2, 29);
  } catch (const lx::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
}

TEST(DateTimeValue, TimeOfDayAndWeekday) {
  double v = lx::EncodeDate(2004, 5, 12) + lx::EncodeTime(22, 5, 30, 250);
  auto t = lx::DecodeTime(v);
  EXPECT_EQ(t.hour, 22);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 30);
  EXPECT_EQ(t.millisecond, 250);
  EXPECT_EQ(lx::DayOfWeek(v), 4); // a Wednesday
  // 1.5 is 31 December 1899 at noon.
  EXPECT_EQ(lx::DecodeTime(1.5).hour, 12);
  // Before the epoch the fraction is still the time of day.
  EXPECT_EQ(lx::DecodeTime(-1.25).hour, 6);
  EXPECT_EQ(lx::DecodeDate(-1.25).day, 29);
}

TEST(DateTimeValue, TimeRoundingUpToMidnightStartsTheNextDay) {
  struct Case {
    double value;
    int y, m, d, weekday;
  } cases[] = {{1.9999999999, 1900, 1, 1, 2},
               {-0.9999999999, 1899, 12, 31, 1},  // 30 December, a moment before midnight
               {-1.9999999999, 1899, 12, 30, 7}}; // 29 December, a moment before midnight
  for (const auto& c : cases) {
    auto date = lx::DecodeDate(c.value);
    EXPECT_EQ(date.year, c.y) << c.value;
    EXPECT_EQ(date.month, c.m) << c.value;
    EXPECT_EQ(date.day, c.d) << c.value;
    EXPECT_EQ(lx::DayOfWeek(c.value), c.weekday) << c.value;
    auto time = lx::DecodeTime(c.value);
    EXPECT_EQ(time.hour + time.minute + time.second + time.millisecond, 0) << c.value;
  }
}

TEST(DateTimeValue, ValuesOutsideTheCalendarAreRefusedNotDecoded) {
  // A damaged stored date: far off, not a number, or just past 31 December 9999.
  const double outside[] = {-1e300,       1e300,    -693594,  2958466, 2958465.999999995,
                            std::nan(""), INFINITY, -INFINITY};
  for (double value : outside) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(lx::IsCalendarDate(value));
    EXPECT_THROW(lx::DecodeDate(value), lx::EConvertError);
    EXPECT_THROW(lx::DecodeTime(value), lx::EConvertError);
    EXPECT_THROW(lx::DayOfWeek(value), lx::EConvertError);
    EXPECT_THROW(lx::ToTimeT(value), lx::EConvertError);
  }
  try {
    lx::DecodeDate(-1e300);
  } catch (const lx::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date decode");
  }
}

TEST(Clock, InstalledClockReplacesTheSystemClock) {
  lx::FixedClock fixed(lx::EncodeDate(2004, 6, 1));
  lx::InstallClock(&fixed);
  EXPECT_EQ(lx::Now(), lx::EncodeDate(2004, 6, 1));
  lx::InstallClock(nullptr);
  EXPECT_GT(lx::Now(), lx::EncodeDate(2020, 1, 1));
  // The local time round-trips through time_t.
  double now = std::floor(lx::Now() * 86400) / 86400;
  EXPECT_NEAR(lx::FromTimeT(lx::ToTimeT(now)), now, 1e-6);
}

TEST(Charset, Windows1252RoundTripsAndRefusesOthers) {
  lx::AnsiString ansi = "caf\xE9 \x80 \x93q\x94 \x9F";
  std::string utf8 = lx::AnsiToUtf8(ansi);
  EXPECT_EQ(utf8, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC5\xB8");
  EXPECT_EQ(lx::Utf8ToAnsi(utf8), ansi);
  EXPECT_FALSE(lx::Utf8ToAnsi("\xE2\x98\x83").has_value()); // snowman
  EXPECT_FALSE(lx::Utf8ToAnsi("\xC3").has_value());         // cut sequence
  for (int c = 0; c < 256; ++c) {
    lx::AnsiString one(1, static_cast<char>(c));
    EXPECT_EQ(lx::Utf8ToAnsi(lx::AnsiToUtf8(one)), one) << c;
  }
}

TEST(MessageId, ShowsTextAfterFirstBarAndHonoursTheHook) {
  EXPECT_EQ(lx::MessageText("msgSkeyComma|Comma"), "Comma");
  EXPECT_EQ(lx::MessageText("msgX|a|b"), "a|b");
  EXPECT_EQ(lx::MessageText("no bar"), "no bar");
  EXPECT_EQ(lx::MessageIdentifier("msgSkeyComma|Comma"), "msgSkeyComma");

  lx::SetLocalizeHook([](std::string_view id) -> std::optional<std::string> {
    if (id == "msgSkeyComma") return std::string("Virgule");
    if (id == "msgBroken") throw lx::Error("no table");
    return std::nullopt;
  });
  EXPECT_EQ(lx::MessageText("msgSkeyComma|Comma"), "Virgule");
  EXPECT_EQ(lx::MessageText("msgOther|Other"), "Other");
  EXPECT_EQ(lx::MessageText("msgBroken|Text"), "Text\r [LOCALIZER ERROR: no table]\r");
  lx::SetLocalizeHook(nullptr);
  EXPECT_EQ(lx::MessageText("msgSkeyComma|Comma"), "Comma");
}

TEST(Format, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(lx::Format("Cannot access file \"%s\"", {"/tmp/x"}), "Cannot access file \"/tmp/x\"");
  EXPECT_EQ(lx::Format("%s and %s, %s", {"a", "b"}), "a and b, %s");
}
