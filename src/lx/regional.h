// The user's regional settings used by date formatting and parsing and by delimited text.
#pragma once

#include <array>
#include <string>

namespace lx {

// Formats are in the date pattern language of lx/datetime_format.h.
struct TRegionalSettings {
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string TimeAMString;
  std::string TimePMString;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames; // Sunday first
  std::array<std::string, 7> LongDayNames;  // Sunday first
  char ListSeparator = ',';
};

// A fixed English (United States style) set, used by tests and as the fallback.
TRegionalSettings EnglishRegionalSettings();

// Read once at start and then constant; tests install the English set.
const TRegionalSettings& Regional();
void SetRegional(const TRegionalSettings& settings);

} // namespace lx
