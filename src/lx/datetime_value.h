// The date-time value (days since 30 December 1899, local time) and its calendar arithmetic.
#pragma once

#include <cstdint>
#include <ctime>

namespace lx {

using TDateTime = double;

struct DateParts {
  int year = 0, month = 0, day = 0;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// False when the date does not exist (years 1 to 9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Throws EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int ms, TDateTime& out);
// Throws EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int minute, int second, int ms);

// Whether the value is a moment from 1 January 0001 to the end of 31 December 9999. NaN, the
// infinities and far-off numbers (a damaged stored date, say) are not.
bool IsCalendarDate(TDateTime value);

// These take only calendar dates: any other value throws EConvertError "Invalid argument to date
// decode" instead of counting days no calendar holds.
DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// Conversions between the value and the system's time, in the local time zone.
TDateTime FromTimeT(std::time_t t, int milliseconds = 0);
// A value outside the calendar throws as DecodeDate does.
std::time_t ToTimeT(TDateTime value);

} // namespace lx
