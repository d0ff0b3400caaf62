// The date pattern formatter: every specifier, the minute and 12-hour rules, nesting and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lx/datetime_format.h"
#include "lx/regional.h"

namespace {

double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return lx::EncodeDate(y, mo, d) + lx::EncodeTime(h, mi, s, ms);
}

// Restores the English settings that the test main installs.
class DateFormatTest : public testing::Test {
protected:
  void TearDown() override { lx::SetRegional(lx::EnglishRegionalSettings()); }
};

struct Case {
  const char* pattern;
  double value;
  const char* expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(lx::FormatDateTimeByPattern(c.pattern, c.value), c.expected)
        << "pattern \"" << c.pattern << "\"";
}

const double kMay12 = At(2004, 5, 12, 10, 30, 15, 250); // a Wednesday

TEST_F(DateFormatTest, DateAndTimeFields) {
  ExpectAll({
      {"dd-mm-yyyy", kMay12, "12-05-2004"},
      {"d mmm yyyy", kMay12, "12 May 2004"},
      {"DD-MM-YYYY", kMay12, "12-05-2004"},
      {"d/m/y", At(2004, 9, 5), "5/9/04"},
      {"dd/mm/yy", At(2004, 9, 5), "05/09/04"},
      {"ddd dddd", kMay12, "Wed Wednesday"},
      {"mmm mmmm mmmmmm", At(2004, 9, 5), "Sep September September"},
      {"y yy yyy yyyy yyyyy", At(5, 1, 1), "05 05 0005 0005 0005"},
      {"yy", At(2000, 1, 1), "00"},
      {"h:n:s", At(2004, 1, 1, 7, 8, 9), "7:8:9"},
      {"hh:nn:ss", At(2004, 1, 1, 7, 8, 9), "07:08:09"},
      {"hhh:nnn:sss", At(2004, 1, 1, 7, 8, 9), "07:08:09"},
      {"z zz zzz zzzz", At(2004, 1, 1, 0, 0, 0, 7), "7 07 007 007"},
      {"z", kMay12, "250"},
      {"aaa aaaa", kMay12, "Wed Wednesday"},
      {"aaaaa", kMay12, "Wednesdaya"},
  });
}

TEST_F(DateFormatTest, MinuteRuleLooksAtTheNearestSpecifierBeforeTheRun) {
  ExpectAll({
      {"hh:mm", kMay12, "10:30"},
      {"HH:MM", kMay12, "10:30"},
      {"hmmm", kMay12, "1030"},         // a long m run after h is still the minute
      {"h'text'm", kMay12, "10text30"}, // quoted text does not count
      {"h d m", kMay12, "10 12 5"},     // the day comes between
      {"hh:mm:mm", kMay12, "10:30:05"}, // the second run follows the minute
      {"h x m", kMay12, "10 x 30"},     // a plain letter is not a specifier
      {"mm/dd", kMay12, "05/12"},
  });
}

TEST_F(DateFormatTest, TwelveHourClockFollowsTheMarkers) {
  ExpectAll({
      {"h:nn am/pm", At(2004, 5, 12, 22, 5), "10:05 pm"},
      {"h:nn am/pm", At(2004, 5, 12, 9, 5), "9:05 am"},
      {"h AM/PM", At(2004, 5, 12, 0, 0), "12 AM"},
      {"h AM/pm", At(2004, 5, 12, 12, 0), "12 pm"},
      {"hh Am/Pm", At(2004, 5, 12, 13, 0), "01 Pm"},
      {"h a/p", At(2004, 5, 12, 13, 0), "1 p"},
      {"h A/P", At(2004, 5, 12, 1, 0), "1 A"},
      {"h ampm", At(2004, 5, 12, 23, 0), "11 PM"},
      {"h AMPM", At(2004, 5, 12, 11, 0), "11 AM"},
      {"am/pm h", At(2004, 5, 12, 13, 0), "pm 1"},                // marker written before the hour
      {"h 'am/pm'", At(2004, 5, 12, 13, 0), "13 am/pm"},          // quoted marker does not count
      {"h h ampm", At(2004, 5, 12, 13, 0), "13 1 PM"},            // only up to the next hour
      {"h aaaa ampm", At(2004, 5, 12, 13, 0), "13 Wednesday PM"}, // first a is no marker
      {"h:nn a", At(2004, 5, 12, 13, 0), "13:00 a"},
      {"h 'x\"y' am/pm", At(2004, 5, 12, 13, 0), "1 x\"y pm"},
  });
}

TEST_F(DateFormatTest, SeparatorsQuotesAndOtherCharacters) {
  ExpectAll({
      {"d/m h:n", kMay12, "12/5 10:30"},
      {"'day' d", kMay12, "day 12"},
      {"\"it's\" d", kMay12, "it's 12"},
      {"d 'at h", kMay12, "12 at h"}, // an unclosed quote runs to the end
      {"d \"", kMay12, "12 "},
      {"''d", kMay12, "12"},
      {"#d! b", kMay12, "#12! b"},
      {"", kMay12, ""},
  });
  lx::TRegionalSettings r = lx::EnglishRegionalSettings();
  r.DateSeparator = '.';
  r.TimeSeparator = '\0';
  lx::SetRegional(r);
  ExpectAll({{"d/m/yyyy h:nn", kMay12, "12.5.2004 1030"}});
}

TEST_F(DateFormatTest, NestedRegionalFormats) {
  ExpectAll({
      {"c", kMay12, "5/12/2004 10:30:15 AM"},
      {"c", At(2004, 5, 12), "5/12/2004"},
      {"c", At(2004, 5, 12, 0, 0, 0, 500), "5/12/2004"}, // milliseconds alone do not count
      {"ddddd", kMay12, "5/12/2004"},
      {"dddddd", kMay12, "Wednesday, May 12, 2004"},
      {"ddddddddd", kMay12, "Wednesday, May 12, 2004"},
      {"t", At(2004, 5, 12, 22, 5, 9), "10:05 PM"},
      {"tt", At(2004, 5, 12, 22, 5, 9), "10:05:09 PM"},
      {"[t|d]", At(2004, 5, 12, 0, 5), "[12:05 AM|12]"},
  });
  EXPECT_EQ(lx::ShortDateText(kMay12), "5/12/2004");
  EXPECT_EQ(lx::LongTimeText(At(2004, 5, 12, 22, 5, 9)), "10:05:09 PM");

  // A nested format is read by the same rules, with the regional names and separators.
  lx::TRegionalSettings r = lx::EnglishRegionalSettings();
  r.ShortDateFormat = "dd/mm/yyyy";
  r.LongTimeFormat = "hh:mm:ss";
  r.DateSeparator = '.';
  r.LongMonthNames[4] = "Mai";
  r.TimeAMString = "vorm.";
  lx::SetRegional(r);
  ExpectAll({
      {"c", kMay12, "12.05.2004 10:30:15"},
      {"mmmm ampm", kMay12, "Mai vorm."},
  });
  EXPECT_EQ(lx::ShortDateText(kMay12), "12.05.2004");
}

TEST_F(DateFormatTest, FormatsNamingEachOtherStopAfterOneLevel) {
  lx::TRegionalSettings r = lx::EnglishRegionalSettings();
  r.ShortDateFormat = "c|ddddd";
  r.LongTimeFormat = "tt";
  lx::SetRegional(r);
  // Inside the short date format, c still writes its blank but its own formats stay empty.
  EXPECT_EQ(lx::FormatDateTimeByPattern("ddddd", kMay12), " |");
  EXPECT_EQ(lx::FormatDateTimeByPattern("c", kMay12), " | ");
}

TEST_F(DateFormatTest, OutputStopsAt256Characters) {
  std::string pattern(300, 'x');
  EXPECT_EQ(lx::FormatDateTimeByPattern(pattern, kMay12), std::string(256, 'x'));
  std::string names;
  for (int k = 0; k < 30; ++k)
    names += "dddd|";
  std::string out = lx::FormatDateTimeByPattern(names, kMay12);
  ASSERT_EQ(out.size(), 256u);
  EXPECT_EQ(out.substr(250), "Wednes"); // cut inside a name: 25 whole "Wednesday|", then 6
  EXPECT_EQ(lx::FormatDateTimeByPattern(std::string(255, '-') + "yyyy", kMay12),
            std::string(255, '-') + "2");
}

TEST_F(DateFormatTest, ValuesOutsideTheCalendarShowAsZeros) {
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
        -1e300, 2958466.0, -693594.0, 2958465.999999995}) {
    EXPECT_EQ(lx::FormatDateTimeByPattern("dd-mm-yyyy hh:nn [mmm] [dddd]", bad),
              "00-00-0000 00:00 [] []")
        << bad;
  }
  // Before the epoch the time of day is taken away from the day.
  EXPECT_EQ(lx::FormatDateTimeByPattern("d mmm yyyy hh:nn", lx::EncodeDate(1, 1, 1) - 0.5),
            "1 Jan 0001 12:00");
  EXPECT_EQ(lx::FormatDateTimeByPattern("d mmm yyyy hh:nn", At(9999, 12, 31, 23, 59)),
            "31 Dec 9999 23:59");
  // The last moment of the first day rounds up to the second day.
  EXPECT_EQ(lx::FormatDateTimeByPattern("d mmm yyyy hh:nn", -693593.9999999999),
            "2 Jan 0001 00:00");
}

// The same bounds decide which values the views show as invalid dates.
TEST_F(DateFormatTest, CalendarDatesAreExactlyThoseThePatternsCanShow) {
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e308, -1e308, 2958466.0, -693594.0,
        2958465.999999995})
    EXPECT_FALSE(lx::IsCalendarDate(bad)) << bad;
  for (double good :
       {0.0, -693593.9999999999, lx::EncodeDate(1, 1, 1) - 0.5, At(9999, 12, 31, 23, 59), 38000.5})
    EXPECT_TRUE(lx::IsCalendarDate(good)) << good;
}

} // namespace
