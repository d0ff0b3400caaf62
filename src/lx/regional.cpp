// The process-wide regional settings and the fixed English set.
#include "lx/regional.h"

namespace lx {

// Returns a fresh copy on each call; month names run January to December at indexes 0 to 11, day
// names Sunday to Saturday at 0 to 6.
TRegionalSettings EnglishRegionalSettings() {
  TRegionalSettings r;
  r.ShortDateFormat = "M/d/yyyy";
  r.LongDateFormat = "dddd, MMMM d, yyyy";
  r.ShortTimeFormat = "h:mm AMPM";
  r.LongTimeFormat = "h:mm:ss AMPM";
  r.DateSeparator = '/';
  r.TimeSeparator = ':';
  r.TimeAMString = "AM";
  r.TimePMString = "PM";
  r.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  r.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  r.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  r.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  r.ListSeparator = ',';
  return r;
}

namespace {
// Filled with the English set on first use, so Regional() gives a complete set even when
// SetRegional was never called.
TRegionalSettings& Current() {
  static TRegionalSettings settings = EnglishRegionalSettings();
  return settings;
}
} // namespace

const TRegionalSettings& Regional() { return Current(); }
// Overwrites the one shared object, so references already taken from Regional() see the new
// values.
void SetRegional(const TRegionalSettings& settings) { Current() = settings; }

} // namespace lx
