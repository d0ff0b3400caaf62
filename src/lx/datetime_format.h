// Turning date-time values into text by date patterns.
//
// The pattern language: specifier letters in either case, a run of one repeated character being one
// specifier. c (short date, and the long time unless the time is 00:00:00); d, dd (day); ddd, dddd
// (short, long day name); ddddd (short date format); dddddd and longer (long date format); m, mm
// (month, or the minute right after an h); mmm, mmmm (short, long month name); y, yy (two-digit
// year); yyy and longer (four-digit year); h, hh (hour, on the 12-hour clock when an am/pm, a/p or
// ampm marker goes with it); n, nn (minute); s, ss (second); z, zz, zzz (milliseconds); t, tt
// (short, long time format); am/pm, a/p (the marker in the case written); ampm (the regional AM or
// PM text); aaa, aaaa (short, long day name); / and : (the regional separators); text in single or
// double quotes as it stands. Anything else is copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lx/datetime_value.h"

namespace lx {

// The longest text a pattern produces; what goes beyond is dropped.
inline constexpr std::size_t kMaxFormattedDateLength = 256;

// The patterns show a value outside the calendar (see IsCalendarDate) as all zeros; text meant for
// reading shows kInvalidDateText instead.
inline constexpr const char* kInvalidDateText = "(invalid date)";

std::string FormatDateTimeByPattern(std::string_view pattern, TDateTime value);

// The value by the regional short date format, and by the regional long time format.
std::string ShortDateText(TDateTime value);
std::string LongTimeText(TDateTime value);

} // namespace lx
