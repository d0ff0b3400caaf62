// Calendar arithmetic of the date-time value.
#include "lx/datetime_value.h"

#include <chrono>
#include <cmath>

#include "lx/error.h"

namespace lx {

namespace {
using namespace std::chrono;
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
// The days the calendar covers: 1 January 0001 up to, not including, 1 January 10000.
constexpr long long kFirstDay = -693593;
constexpr long long kPastLastDay = 2958466;

// The integral day and the time of day; negative values count the time from the day backwards,
// so the fraction always holds the absolute time of day. Only for values already known to be
// within reach of a long long day count.
void SplitInRange(TDateTime value, long long& days, long long& ms) {
  double whole = std::trunc(value);
  double frac = std::fabs(value - whole);
  days = static_cast<long long>(whole);
  ms = std::llround(frac * 86400000.0);
  // A time that rounds up to midnight is the start of the next day, before the epoch too, where
  // the fraction is likewise the time since midnight.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
}

// The same for a calendar date; any other value is refused before a day is counted.
void Split(TDateTime value, long long& days, long long& ms) {
  if (!IsCalendarDate(value)) throw EConvertError("Invalid argument to date decode");
  SplitInRange(value, days, ms);
}
} // namespace

bool IsCalendarDate(TDateTime value) {
  // Before the epoch the time of day counts backwards from the day, so the day is the value
  // without its fraction. The last half millisecond of 9999 rounds into the year 10000 and is
  // outside as well.
  if (!std::isfinite(value) || std::trunc(value) < static_cast<double>(kFirstDay) ||
      std::trunc(value) >= static_cast<double>(kPastLastDay))
    return false;
  long long days, ms;
  SplitInRange(value, days, ms);
  return days < kPastLastDay;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  auto days = sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
  out = static_cast<double>((days - kEpoch).count());
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime out;
  if (!TryEncodeDate(y, m, d, out)) throw EConvertError("Invalid argument to date encode");
  return out;
}

bool TryEncodeTime(int h, int n, int s, int ms, TDateTime& out) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  out = (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / 86400000.0;
  return true;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  TDateTime out;
  if (!TryEncodeTime(h, n, s, ms, out)) throw EConvertError("Invalid argument to time encode");
  return out;
}

DateParts DecodeDate(TDateTime value) {
  long long days, ms;
  Split(value, days, ms);
  year_month_day ymd{kEpoch + std::chrono::days{days}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

TimeParts DecodeTime(TDateTime value) {
  long long days, ms;
  Split(value, days, ms);
  TimeParts t;
  t.millisecond = static_cast<int>(ms % 1000);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.hour = static_cast<int>(ms / 3600000);
  return t;
}

int DayOfWeek(TDateTime value) {
  long long days, ms;
  Split(value, days, ms);
  weekday wd{kEpoch + std::chrono::days{days}};
  return static_cast<int>(wd.c_encoding()) + 1;
}

TDateTime FromTimeT(std::time_t t, int milliseconds) {
  std::tm local{};
  localtime_r(&t, &local);
  TDateTime date = 0, time = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
  TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, milliseconds,
                time);
  return date + time;
}

std::time_t ToTimeT(TDateTime value) {
  DateParts d = DecodeDate(value);
  TimeParts t = DecodeTime(value);
  std::tm local{};
  local.tm_year = d.year - 1900;
  local.tm_mon = d.month - 1;
  local.tm_mday = d.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

} // namespace lx
