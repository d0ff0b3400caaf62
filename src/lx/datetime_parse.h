// Reading a date and time written in a foreign text by a short format of field letters ("dmy",
// "ymdhms"), and the helpers it shares: two-digit years and month names.
//
// Field letters (case-sensitive; anything else in the format is skipped): d day, m month (or the
// minute right after an h), y year, h hour, n minute, s second; w, a, z, / and : read nothing.
// Each letter takes the next field of its kind from the value, passing over what does not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lx/datetime_value.h"

namespace lx {

inline constexpr std::string_view msgEDateFormatInvalidStrF =
    "msgEDateFormatInvalidStrF|Cannot parse date/time value \"%s\" using format specifier \"%s\"";

// The value cut into maximal runs of one character class: letters (alphabetic in Windows-1252),
// blanks (space, tab), quotes, digits, other printable characters, control characters.
std::vector<std::string> SplitDateTimeRuns(std::string_view value);

// Throws EConvertError with the cannot-parse message, "Invalid argument to date encode", or
// "'<digits>' is not a valid integer value". Keeps no state between calls.
TDateTime ParseDateTimeByFormat(std::string_view value, std::string_view format);

// A year from 0 to 99 placed in the hundred years from the current year less the window to the
// current year plus (99 - window); a window below 0 means 50. Other years come back unchanged.
int ExpandTwoDigitYear(int year, int window);

// 1 to 12 for a short or long English month name, else for a regional one (case ignored for A-Z).
std::optional<int> MonthFromName(std::string_view word);

} // namespace lx
