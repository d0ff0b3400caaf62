// The field-letter date parser, its run splitter, two-digit years and month names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lx/clock.h"
#include "lx/datetime_parse.h"
#include "lx/error.h"
#include "lx/message_id.h"
#include "lx/regional.h"

namespace {

double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return lx::EncodeDate(y, mo, d) + lx::EncodeTime(h, mi, s, 0);
}

// The current date is 1 June 2004; the English settings are restored afterwards.
class DateParseTest : public testing::Test {
protected:
  void SetUp() override { lx::InstallClock(&clock_); }
  void TearDown() override {
    lx::InstallClock(nullptr);
    lx::SetRegional(lx::EnglishRegionalSettings());
  }
  void SetYear(int year) { clock_.Set(lx::EncodeDate(year, 6, 1)); }

  lx::FixedClock clock_{lx::EncodeDate(2004, 6, 1)};
};

std::string ParseError(std::string_view value, std::string_view format) {
  try {
    double result = lx::ParseDateTimeByFormat(value, format);
    return "parsed as " + std::to_string(result);
  } catch (const lx::EConvertError& e) {
    return e.what();
  }
}

std::string CannotParse(std::string_view value, std::string_view format) {
  return lx::Format("Cannot parse date/time value \"%s\" using format specifier \"%s\"",
                    {value, format});
}

TEST(DateTimeRuns, SplitsIntoRunsOfOneClass) {
  using Runs = std::vector<std::string>;
  struct Case {
    std::string value;
    Runs runs;
  } cases[] = {
      {"Mon, 12 Jan 2004", {"Mon", ",", " ", "12", " ", "Jan", " ", "2004"}},
      {"12.05.2004 10:30", {"12", ".", "05", ".", "2004", " ", "10", ":", "30"}},
      {"a\t b\"'c", {"a", "\t ", "b", "\"'", "c"}},
      {"-12+3", {"-", "12", "+", "3"}},
      {"x\x01\x1F"
       "y",
       {"x", "\x01\x1F", "y"}},
      // Windows-1252 letters stay inside the word; the no-break space, the copyright and the
      // multiplication signs are other characters.
      {"M\xE4rz \xC9t\xE9 \x8A\x9F\xB5\xAA",
       {"M\xE4rz", " ", "\xC9t\xE9", " ", "\x8A\x9F\xB5\xAA"}},
      {"1\xA0\xA9\xD7"
       "2",
       {"1", "\xA0\xA9\xD7", "2"}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::SplitDateTimeRuns(c.value), c.runs) << c.value;
}

TEST_F(DateParseTest, ReadsFieldsInFormatOrder) {
  struct Case {
    const char* value;
    const char* format;
    double expected;
  } cases[] = {
      {"12/05/2004", "dmy", At(2004, 5, 12)},
      {"12/05/2004", "mdy", At(2004, 12, 5)},
      {"2004-05-12", "ymd", At(2004, 5, 12)},
      {"Wed, 12 May 2004", "wdmy", At(2004, 5, 12)},
      {"May 12, 2004", "mdy", At(2004, 5, 12)},
      {"12 MAY 04", "dmy", At(2004, 5, 12)},
      {"12 september 2004", "dmy", At(2004, 9, 12)},
      {"12.05.2004 10:30", "dmyhm", At(2004, 5, 12, 10, 30)},
      {"12.05.2004 10:30:15", "dmyhms", At(2004, 5, 12, 10, 30, 15)},
      {"2004/05/12 23:59:58", "ymdhms", At(2004, 5, 12, 23, 59, 58)},
      {"12-05-2004 10:30:15", "dmyhns", At(2004, 5, 12, 10, 30, 15)},
      {"12-05-2004 10:30", "d/m/y h:n", At(2004, 5, 12, 10, 30)},  // separators read nothing
      {"10:30 pm 12-05-2004", "hnazdmy", At(2004, 5, 12, 10, 30)}, // nor do a and z
      {"12 13 05 2004", "ddmy", At(2004, 5, 13)},                  // a later d overwrites
      {"12/05/2004 and more", "dmy", At(2004, 5, 12)},             // leftovers are ignored
      {"12/05/2004", "dm", At(2000, 5, 12)},                       // year 0 through the window
      {"12/05/2004", "DdMmY", At(2000, 5, 12)},                    // capitals are skipped
      {"12/05/99", "dmy", At(1999, 5, 12)},
      {"12/05/54", "dmy", At(1954, 5, 12)},
      {"12/05/53", "dmy", At(2053, 5, 12)},
      {"12/05/0005", "dmy", At(2005, 5, 12)}, // by value, not by digits written
      {"12/05/0100", "dmy", At(100, 5, 12)},
      {"29/02/2004", "dmy", At(2004, 2, 29)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lx::ParseDateTimeByFormat(c.value, c.format), c.expected)
        << c.value << " / " << c.format;
  }
}

TEST_F(DateParseTest, TimeBeforeTheEpochStaysOnItsDay) {
  double value = lx::ParseDateTimeByFormat("28/12/1899 06:00", "dmyhn");
  auto date = lx::DecodeDate(value);
  auto time = lx::DecodeTime(value);
  EXPECT_EQ(date.year, 1899);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 28);
  EXPECT_EQ(time.hour, 6);
  EXPECT_EQ(time.minute, 0);
}

TEST_F(DateParseTest, FailuresCarryTheirMessages) {
  struct Case {
    const char* value;
    const char* format;
    std::string message;
  } cases[] = {
      {"31/02/2004", "dmy", "Invalid argument to date encode"},
      {"29/02/2003", "dmy", "Invalid argument to date encode"},
      {"12/05/2004", "my", "Invalid argument to date encode"}, // no day
      {"12/05/2004", "dy", "Invalid argument to date encode"}, // no month
      {"13/13/2004", "dmy", CannotParse("13/13/2004", "dmy")},
      {"12/05", "dmy", CannotParse("12/05", "dmy")},
      {"", "dmy", CannotParse("", "dmy")},
      {"00/05/2004", "dmy", CannotParse("00/05/2004", "dmy")},
      {"32/05/2004", "dmy", CannotParse("32/05/2004", "dmy")},
      {"12/00/2004", "dmy", CannotParse("12/00/2004", "dmy")},
      {"12/05/00", "dmy", CannotParse("12/05/00", "dmy")}, // year 0 fails before the window
      {"12/05/10000", "dmy", CannotParse("12/05/10000", "dmy")},
      {"12 Sept 2004", "dmy", CannotParse("12 Sept 2004", "dmy")}, // month 2004
      {"12 of May", "dmy", CannotParse("12 of May", "dmy")},       // words skipped, no year
      {"12", "dm", CannotParse("12", "dm")},                       // nothing left for m
      {"12/05/2004 24:00", "dmyhn", CannotParse("12/05/2004 24:00", "dmyhn")},
      {"12/05/2004 10:60", "dmyhm", CannotParse("12/05/2004 10:60", "dmyhm")},
      {"12/05/2004 10:30:60", "dmyhms", CannotParse("12/05/2004 10:30:60", "dmyhms")},
      {"12/05/2004 10", "dmyhn", CannotParse("12/05/2004 10", "dmyhn")},
      {"12/05/2147483647", "dmy", CannotParse("12/05/2147483647", "dmy")},
      {"12/05/2147483648", "dmy", "'2147483648' is not a valid integer value"},
      {"12/99999999999/2004", "dmy", "'99999999999' is not a valid integer value"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseError(c.value, c.format), c.message) << c.value << " / " << c.format;
}

TEST_F(DateParseTest, CannotParseMessageGoesThroughTheLocalizer) {
  EXPECT_EQ(lx::MessageIdentifier(lx::msgEDateFormatInvalidStrF), "msgEDateFormatInvalidStrF");
  lx::SetLocalizeHook([](std::string_view id) -> std::optional<std::string> {
    if (id == "msgEDateFormatInvalidStrF") return std::string("Datum \"%s\" passt nicht zu \"%s\"");
    return std::nullopt;
  });
  std::string message = ParseError("x", "dmy");
  lx::SetLocalizeHook(nullptr);
  EXPECT_EQ(message, "Datum \"x\" passt nicht zu \"dmy\"");
}

TEST_F(DateParseTest, TwoDigitYearWindow) {
  struct Case {
    int currentYear, year, window, expected;
  } cases[] = {
      {2004, 54, -1, 1954}, {2004, 53, -1, 2053}, {2004, 99, -1, 1999},   {2004, 5, -1, 2005},
      {2004, 0, -1, 2000},  {2004, 100, -1, 100}, {2004, 2004, -1, 2004}, {2004, 54, 50, 1954},
      {2004, 4, 0, 2004},   {2004, 3, 0, 2103},   {2004, 94, 10, 1994},   {2004, 93, 10, 2093},
      {2050, 0, -7, 2000},  {2051, 0, -1, 2100},  {2000, 50, -1, 1950},   {2000, 49, -1, 2049},
      {1950, 0, -1, 1900},
  };
  for (const auto& c : cases) {
    SetYear(c.currentYear);
    EXPECT_EQ(lx::ExpandTwoDigitYear(c.year, c.window), c.expected)
        << c.year << " in " << c.currentYear << " window " << c.window;
  }
  // The parser passes the default window.
  SetYear(2051);
  EXPECT_EQ(lx::ParseDateTimeByFormat("12/05/2004", "dm"), At(2100, 5, 12));
}

TEST_F(DateParseTest, MonthNamesEnglishFirstThenRegional) {
  lx::TRegionalSettings r = lx::EnglishRegionalSettings();
  r.ShortMonthNames = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                       "Jul", "Aug", "Sep",    "Okt", "Nov", "Mar"}; // "Mar" clashes with English
  r.LongMonthNames = {"Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
                      "Juli",   "August",  "September", "Oktober", "November", ""};
  lx::SetRegional(r);
  struct Case {
    const char* word;
    std::optional<int> month;
  } cases[] = {
      {"jan", 1},
      {"DECEMBER", 12},
      {"Mar", 3},
      {"mai", 5},
      {"OKTOBER", 10},
      {"M\xE4r", 3},
      {"m\xE4RZ", 3},
      {"M\xC4R", std::nullopt}, // only A-Z fold
      {"Sept", std::nullopt},
      {"Ma", std::nullopt},
      {"", std::nullopt},
      {"1", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::MonthFromName(c.word), c.month) << c.word;

  EXPECT_EQ(lx::ParseDateTimeByFormat("12. M\xE4rz 2004", "dmy"), At(2004, 3, 12));
  EXPECT_EQ(lx::ParseDateTimeByFormat("Okt 12 04", "mdy"), At(2004, 10, 12));
}

} // namespace
