// The date pattern formatter.
#include "lx/datetime_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lx/regional.h"

namespace lx {

namespace {

// Regional formats may name each other (a short date format holding "c"); a format inside a
// nested format is therefore left out instead of recursing without end.
constexpr int kMaxNesting = 2;

// Folds only ASCII a-z, so accented Windows-1252 letters keep their case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares s from pos, upper-cased, with `what`, which must already be upper case. pos must not
// exceed s.size(), or the subtraction wraps.
bool HasTextAt(std::string_view s, std::size_t pos, std::string_view what) {
  if (s.size() - pos < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (Upper(s[pos + k]) != what[k]) return false;
  return true;
}

// Only these three spellings turn the hour to the 12-hour clock; "aaa" and "aaaa" do not.
bool IsMarkerAt(std::string_view s, std::size_t pos) {
  return HasTextAt(s, pos, "AM/PM") || HasTextAt(s, pos, "A/P") || HasTextAt(s, pos, "AMPM");
}

// Index just past the quoted text that starts at pos (the end for an unclosed quote).
std::size_t PastQuoted(std::string_view s, std::size_t pos) {
  // The closing character is the same quote that opened the text, so a single quote may sit inside
  // double quotes.
  std::size_t close = s.find(s[pos], pos + 1);
  return close == std::string_view::npos ? s.size() : close + 1;
}

// Walks a pattern once, writing into out_; date_, time_ and weekday_ are decoded up front so every
// specifier reads the same moment.
class Formatter {
public:
  // For a value outside the calendar the parts stay zero, and weekday_ 0 and month 0 make the day
  // and month names empty.
  explicit Formatter(TDateTime value) {
    // A value outside the calendar shows as all zeros.
    if (IsCalendarDate(value)) {
      date_ = DecodeDate(value);
      time_ = DecodeTime(value);
      weekday_ = DayOfWeek(value);
    }
  }

  void Append(std::string_view pattern, int level) {
    // The top call is level 0, so formats named by the pattern (level 1) expand, but formats named
    // inside those (level 2) print nothing.
    if (level >= kMaxNesting) return;
    const TRegionalSettings& regional = Regional();
    // Holds the last specifier written, so that "m" after an "h" reads as minutes.
    char lastSpecifier = ' ';
    bool twelveHour = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
      const char starter = pattern[i];
      std::size_t count = 1;
      // The whole run of one character is one specifier: "dddd" is one long day name, not four
      // days.
      while (i + count < pattern.size() && pattern[i + count] == starter)
        ++count;
      char token = Upper(starter);
      // Literals and separators do not update lastSpecifier, so in "hh:mm" the ":" leaves it at
      // 'H' and "mm" prints minutes.
      if (token == 'M' && lastSpecifier == 'H') token = 'N';
      bool specifier = true;
      switch (token) {
      case 'C':
        Append(regional.ShortDateFormat, level + 1);
        // Milliseconds are not checked, so 00:00:00.500 shows the date alone.
        if (time_.hour != 0 || time_.minute != 0 || time_.second != 0) {
          Put(" ");
          Append(regional.LongTimeFormat, level + 1);
        }
        break;
      case 'D':
        switch (count) {
        case 1:
        case 2: PutNumber(date_.day, static_cast<int>(count)); break;
        case 3: Put(DayName(regional.ShortDayNames)); break;
        case 4: Put(DayName(regional.LongDayNames)); break;
        case 5: Append(regional.ShortDateFormat, level + 1); break;
        default: Append(regional.LongDateFormat, level + 1); break;
        }
        break;
      case 'M':
        switch (count) {
        case 1:
        case 2: PutNumber(date_.month, static_cast<int>(count)); break;
        case 3: Put(MonthName(regional.ShortMonthNames)); break;
        default: Put(MonthName(regional.LongMonthNames)); break;
        }
        break;
      case 'Y':
        // Both "y" and "yy" give two digits: 2024 prints "24", year 5 prints "05".
        if (count <= 2)
          PutNumber(date_.year % 100, 2);
        else
          PutNumber(date_.year, 4);
        break;
      case 'H': {
        // Once set, the 12-hour reading stays for the rest of this pattern, whether the marker
        // came before the hour or after it.
        twelveHour = twelveHour || MarkerFollowsHour(pattern, i + count);
        int hour = time_.hour;
        // 0 shows as 12, 13 to 23 as 1 to 11, and 12 stays 12.
        if (twelveHour) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
        // "hhh" prints like "hh": at most two digits of padding.
        PutNumber(hour, static_cast<int>(std::min<std::size_t>(count, 2)));
        break;
      }
      case 'N': PutNumber(time_.minute, static_cast<int>(std::min<std::size_t>(count, 2))); break;
      case 'S': PutNumber(time_.second, static_cast<int>(std::min<std::size_t>(count, 2))); break;
      case 'Z':
        PutNumber(time_.millisecond, static_cast<int>(std::min<std::size_t>(count, 3)));
        break;
      case 'T':
        Append(count == 1 ? regional.ShortTimeFormat : regional.LongTimeFormat, level + 1);
        break;
      case 'A': {
        // The a-specifiers are not runs: "aaaaa" is a long day name followed by a plain "a".
        const bool pm = time_.hour >= 12;
        // The marker copies the pattern's own letters, taking "PM" at i+3 after noon: "am/pm" at
        // 15:00 prints "pm".
        if (HasTextAt(pattern, i, "AM/PM")) {
          Put(pattern.substr(pm ? i + 3 : i, 2));
          count = 5;
          twelveHour = true;
        } else if (HasTextAt(pattern, i, "A/P")) {
          Put(pattern.substr(pm ? i + 2 : i, 1));
          count = 3;
          twelveHour = true;
        } else if (HasTextAt(pattern, i, "AMPM")) {
          Put(pm ? regional.TimePMString : regional.TimeAMString);
          count = 4;
          twelveHour = true;
        } else if (HasTextAt(pattern, i, "AAAA")) {
          Put(DayName(regional.LongDayNames));
          count = 4;
        } else if (HasTextAt(pattern, i, "AAA")) {
          Put(DayName(regional.ShortDayNames));
          count = 3;
        } else {
          Put(pattern.substr(i, 1));
          count = 1;
          specifier = false;
        }
        break;
      }
      case '/':
        // A separator set to '\0' prints nothing.
        if (regional.DateSeparator != '\0') Put(std::string_view(&regional.DateSeparator, 1));
        count = 1;
        specifier = false;
        break;
      case ':':
        if (regional.TimeSeparator != '\0') Put(std::string_view(&regional.TimeSeparator, 1));
        count = 1;
        specifier = false;
        break;
      case '"':
      case '\'': {
        // An unclosed quote runs to the end of the pattern.
        std::size_t close = pattern.find(starter, i + 1);
        if (close == std::string_view::npos) close = pattern.size();
        Put(pattern.substr(i + 1, close - i - 1));
        count = std::min(close + 1, pattern.size()) - i;
        specifier = false;
        break;
      }
      default:
        Put(pattern.substr(i, 1));
        count = 1;
        specifier = false;
        break;
      }
      // Only specifiers update lastSpecifier; literals, separators and quoted text leave it as it
      // was.
      if (specifier) lastSpecifier = token;
      i += count;
    }
  }

  // Moves the text out, so each Formatter yields its result once.
  std::string Take() { return std::move(out_); }

private:
  // Whether the first "a" after the hour (outside quotes, before the next h) begins a marker.
  static bool MarkerFollowsHour(std::string_view pattern, std::size_t pos) {
    // Starts just past the hour run and stops at the next h, so a marker belonging to a later hour
    // does not count. In "hh dddd" there is no marker, and in "hh aaa" the "a" is a day name.
    while (pos < pattern.size()) {
      char c = pattern[pos];
      if (c == '"' || c == '\'') {
        pos = PastQuoted(pattern, pos);
        continue;
      }
      if (c == 'h' || c == 'H') return false;
      if (c == 'a' || c == 'A') return IsMarkerAt(pattern, pos);
      ++pos;
    }
    return false;
  }

  std::string_view DayName(const std::array<std::string, 7>& names) const {
    return weekday_ >= 1 && weekday_ <= 7 ? std::string_view(names[weekday_ - 1]) : "";
  }
  std::string_view MonthName(const std::array<std::string, 12>& names) const {
    return date_.month >= 1 && date_.month <= 12 ? std::string_view(names[date_.month - 1]) : "";
  }

  void Put(std::string_view text) {
    // out_ never grows past kMaxFormattedDateLength, so room never wraps; text beyond it is cut,
    // even in the middle of a name.
    std::size_t room = kMaxFormattedDateLength - out_.size();
    out_.append(text.substr(0, std::min(room, text.size())));
  }

  // Zero-padded to at least `digits`; to_chars, because exports format two dates per account.
  void PutNumber(int value, int digits) {
    char buffer[16];
    // Digits of the magnitude only; the sign is written before the padding.
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value).ptr;
    const std::size_t length = static_cast<std::size_t>(end - buffer);
    if (value < 0) Put("-");
    // The sign counts toward the width: -5 with 3 digits gives "-05".
    for (std::size_t width = length + (value < 0 ? 1 : 0); width < static_cast<std::size_t>(digits);
         ++width)
      Put("0");
    Put(std::string_view(buffer, length));
  }

  DateParts date_;
  TimeParts time_;
  int weekday_ = 0;
  std::string out_;
};

} // namespace

// A fresh Formatter for each call, so the 12-hour state and the output never carry over between
// calls.
std::string FormatDateTimeByPattern(std::string_view pattern, TDateTime value) {
  Formatter formatter(value);
  formatter.Append(pattern, 0);
  return formatter.Take();
}

std::string ShortDateText(TDateTime value) {
  return FormatDateTimeByPattern(Regional().ShortDateFormat, value);
}

std::string LongTimeText(TDateTime value) {
  return FormatDateTimeByPattern(Regional().LongTimeFormat, value);
}

} // namespace lx
