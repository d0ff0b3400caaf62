// The field-letter date parser, two-digit years and month names.
#include "lx/datetime_parse.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "lx/clock.h"
#include "lx/error.h"
#include "lx/message_id.h"
#include "lx/regional.h"

namespace lx {

namespace {

// Two-digit years fall in the 100 years starting 50 years before the current year.
constexpr int kDefaultYearWindow = 50;

const std::array<std::string_view, 12> kEnglishShortMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string_view, 12> kEnglishLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

enum class CharClass { Letter, Blank, Quote, Digit, Other, Control };

// The Windows-1252 characters that Unicode counts as letters.
bool IsAnsiLetter(unsigned char c) {
  // Below 0xC0, the only letters besides A-Z and a-z are the bytes listed here.
  static constexpr std::string_view kLettersBelowC0 =
      "\x83\x88\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
  if (c >= 0xC0) return c != 0xD7 && c != 0xF7; // all but the multiplication and division signs
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         kLettersBelowC0.find(static_cast<char>(c)) != std::string_view::npos;
}

// Letters are tested first; no other class contains a letter.
CharClass ClassOf(unsigned char c) {
  if (IsAnsiLetter(c)) return CharClass::Letter;
  if (c == ' ' || c == '\t') return CharClass::Blank;
  if (c == '"' || c == '\'') return CharClass::Quote;
  if (c >= '0' && c <= '9') return CharClass::Digit;
  if (c >= 32) return CharClass::Other;
  return CharClass::Control;
}

bool IsIntegerText(std::string_view s) {
  // A lone "-" is not an integer.
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// An integer run too large for int fails in from_chars and throws the not-a-valid-integer message.
int IntegerValue(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  return value;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Empty names are skipped, so an unset regional name never matches.
template <typename Names> std::optional<int> FindMonth(const Names& names, std::string_view word) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && EqualsIgnoringAsciiCase(names[i], word))
      return static_cast<int>(i) + 1;
  return std::nullopt;
}

// Reads fields in the order the format gives; next_ only moves forward, so each run of the value
// is consumed once and Read is meant for one call.
class FieldReader {
public:
  FieldReader(std::string_view value, std::string_view format)
      : value_(value), format_(format), runs_(SplitDateTimeRuns(value)) {}

  TDateTime Read() {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char lastLetter = '\0';
    // Each format character is read once; repeated letters ("dd") read a field each.
    for (char letter : format_) {
      switch (letter) {
      case 'd': day = Number(1, 31); break;
      case 'm':
        // Any lower-case field letter, including w, a and z, resets lastLetter; "/" and ":" do
        // not, so "h:m" reads the minute.
        if (lastLetter == 'h')
          minute = Number(0, 59);
        else
          month = Month();
        break;
      case 'y': year = Number(1, 9999); break;
      case 'h': hour = Number(0, 23); break;
      case 'n': minute = Number(0, 59); break;
      case 's': second = Number(0, 59); break;
      case 'w':
      case 'a':
      case 'z':
      case '/':
      case ':': break;
      default: continue; // not a field letter
      }
      if (letter >= 'a' && letter <= 'z') lastLetter = letter;
    }
    // A missing d or m leaves 0 and EncodeDate throws; a missing y leaves 0, which expands into
    // the current window.
    TDateTime date = EncodeDate(ExpandTwoDigitYear(year, -1), month, day);
    TDateTime time = EncodeTime(hour, minute, second, 0);
    // Before the epoch the fraction still counts forwards into the day, so it is taken away.
    return date < 0 ? date - time : date + time;
  }

private:
  [[noreturn]] void Fail() const {
    throw EConvertError(Format(MessageText(msgEDateFormatInvalidStrF), {value_, format_}));
  }

  // Runs that are not integers are passed over, but the first integer run is taken and fails if
  // out of range. For "dmy" on "5 Mar 07", d takes "5"; y then skips " " and takes "07".
  int Number(int low, int high) {
    while (next_ < runs_.size()) {
      const std::string& token = runs_[next_++];
      if (!IsIntegerText(token)) continue;
      int value = IntegerValue(token);
      if (value < low || value > high) Fail();
      return value;
    }
    Fail();
  }

  // A number is taken whatever its value, so "13" fails; running out of runs leaves 0 and fails
  // too.
  int Month() {
    int month = 0;
    while (next_ < runs_.size()) {
      const std::string& token = runs_[next_++];
      if (IsIntegerText(token)) {
        month = IntegerValue(token);
        break;
      }
      if (auto named = MonthFromName(token)) {
        month = *named;
        break;
      }
    }
    if (month < 1 || month > 12) Fail();
    return month;
  }

  std::string_view value_, format_;
  std::vector<std::string> runs_;
  std::size_t next_ = 0;
};

} // namespace

// "12:30pm" gives "12", ":", "30", "pm"; an empty value gives no runs.
std::vector<std::string> SplitDateTimeRuns(std::string_view value) {
  std::vector<std::string> runs;
  std::size_t start = 0;
  while (start < value.size()) {
    CharClass kind = ClassOf(static_cast<unsigned char>(value[start]));
    std::size_t end = start + 1;
    while (end < value.size() && ClassOf(static_cast<unsigned char>(value[end])) == kind)
      ++end;
    runs.emplace_back(value.substr(start, end - start));
    start = end;
  }
  return runs;
}

TDateTime ParseDateTimeByFormat(std::string_view value, std::string_view format) {
  return FieldReader(value, format).Read();
}

int ExpandTwoDigitYear(int year, int window) {
  if (year < 0 || year >= 100) return year;
  if (window < 0) window = kDefaultYearWindow;
  // With the current year 2030, base is 1980: 85 gives 1985 and 75 gives 2075, so the range is
  // 1980 to 2079.
  int base = DecodeDate(Now()).year - window;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

std::optional<int> MonthFromName(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // English names are tried before regional ones, so they win when both match.
  for (const auto* names : {&kEnglishShortMonths, &kEnglishLongMonths})
    if (auto month = FindMonth(*names, word)) return month;
  const TRegionalSettings& regional = Regional();
  for (const auto* names : {&regional.ShortMonthNames, &regional.LongMonthNames})
    if (auto month = FindMonth(*names, word)) return month;
  return std::nullopt;
}

} // namespace lx
