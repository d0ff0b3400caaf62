// Regional settings from QLocale.
#include "platform/locale_settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lx/charset.h"
#include "platform/qt_text.h"

namespace platform {

namespace {

// One piece of a Qt format: a field already written in the pattern language, literal text, or
// the time zone (which the pattern language has no field for).
struct Piece {
  enum Kind { Field, Literal, Zone } kind;
  std::string field;
  QString literal;
};

// Qt's quoted text starting at the quote at i: '' outside quotes is one quote, '' inside is one
// quote, an unclosed quote runs to the end.
QString ReadQuoted(const QString& format, qsizetype& i) {
  ++i;
  if (i == format.size()) return {};
  if (format[i] == u'\'') {
    ++i;
    return QStringLiteral("'");
  }
  QString text;
  while (i < format.size()) {
    if (format[i] == u'\'') {
      if (i + 1 < format.size() && format[i + 1] == u'\'') {
        text += u'\'';
        i += 2;
        continue;
      }
      break;
    }
    text += format[i++];
  }
  if (i < format.size()) ++i;
  return text;
}

// Splits a Qt format the way Qt reads it: runs of a field letter are cut at Qt's longest form.
std::vector<Piece> SplitQtFormat(const QString& format) {
  std::vector<Piece> pieces;
  auto addLiteral = [&pieces](const QString& text) {
    if (!pieces.empty() && pieces.back().kind == Piece::Literal)
      pieces.back().literal += text;
    else
      pieces.push_back({Piece::Literal, {}, text});
  };
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (c == u'\'') {
      addLiteral(ReadQuoted(format, i));
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == c)
      ++run;
    auto field = [&](char letter, qsizetype length) {
      pieces.push_back({Piece::Field, std::string(static_cast<std::size_t>(length), letter), {}});
      i += length;
    };
    switch (c.unicode()) {
    case 'd': field('d', std::min<qsizetype>(run, 4)); break;
    case 'M': field('m', std::min<qsizetype>(run, 4)); break;
    case 'y':
      if (run >= 4)
        field('y', 4);
      else if (run >= 2)
        field('y', 2);
      else
        addLiteral(QString(format[i++]));
      break;
    case 'h':
    case 'H': field('h', std::min<qsizetype>(run, 2)); break;
    case 'm': field('n', std::min<qsizetype>(run, 2)); break;
    case 's': field('s', std::min<qsizetype>(run, 2)); break;
    case 'z': field('z', run >= 3 ? 3 : 1); break;
    case 'a':
    case 'A': {
      bool pair = i + 1 < format.size() && (format[i + 1] == u'p' || format[i + 1] == u'P');
      pieces.push_back({Piece::Field, "ampm", {}});
      i += pair ? 2 : 1;
      break;
    }
    case 't':
      pieces.push_back({Piece::Zone, {}, {}});
      i += run;
      break;
    default: addLiteral(QString(format[i++])); break;
    }
  }
  return pieces;
}

bool IsEmptyPiece(const Piece& piece) {
  return piece.kind == Piece::Zone || (piece.kind == Piece::Literal && piece.literal.isEmpty());
}

void TrimEnd(QString& text) {
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
}
void TrimStart(QString& text) {
  while (!text.isEmpty() && text.front().isSpace())
    text.remove(0, 1);
}

// Leaves the time zone out together with the brackets and the blank that set it apart.
std::vector<Piece> WithoutZones(std::vector<Piece> pieces) {
  std::vector<Piece> out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].kind != Piece::Zone) {
      if (pieces[k].kind == Piece::Literal && !out.empty() && out.back().kind == Piece::Literal)
        out.back().literal += pieces[k].literal;
      else
        out.push_back(std::move(pieces[k]));
      continue;
    }
    QString* before =
        !out.empty() && out.back().kind == Piece::Literal ? &out.back().literal : nullptr;
    QString* after = k + 1 < pieces.size() && pieces[k + 1].kind == Piece::Literal
                         ? &pieces[k + 1].literal
                         : nullptr;
    if (before && after && before->endsWith(u'(') && after->startsWith(u')')) {
      before->chop(1);
      after->remove(0, 1);
    }
    bool atEnd = std::all_of(pieces.begin() + static_cast<std::ptrdiff_t>(k) + 1, pieces.end(),
                             IsEmptyPiece);
    bool atStart = std::all_of(out.begin(), out.end(), [](const Piece& piece) {
      return IsEmptyPiece(piece) ||
             (piece.kind == Piece::Literal && piece.literal.trimmed().isEmpty());
    });
    if (before && (atEnd || (after && !after->isEmpty() && after->front().isSpace())))
      TrimEnd(*before);
    else if (after && atStart)
      TrimStart(*after);
  }
  std::erase_if(out, IsEmptyPiece);
  return out;
}

// Windows-1252 text; Unicode's other space characters (the narrow no-break space before AM, say)
// become plain blanks.
std::optional<std::string> AnsiText(const QString& text) {
  QString mapped = text;
  for (QChar& c : mapped)
    if (c.isSpace() && lx::CodePointToAnsi(c.unicode()) < 0) c = u' ';
  auto ansi = ToAnsi(mapped);
  if (!ansi) return std::nullopt;
  return std::string(lx::AnsiBytes(*ansi));
}

// The separators the regional settings will hold: a literal that equals one of them is written as
// its specifier, so the patterns read as users expect ("m/d/yy", not m"/"d"/"yy).
struct Separators {
  char date = '\0', time = '\0';
};

bool HasMeaningInPatterns(char c, Separators plain) {
  if ((c == '/' && plain.date == '/') || (c == ':' && plain.time == ':')) return false;
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == ':' || c == '"' ||
         c == '\'';
}

// Literal text as the pattern language copies it: the stretch from the first to the last
// character that the language would read goes in double quotes, a double quote itself in single
// quotes; blanks and punctuation around it stay plain.
std::string QuoteLiteral(const std::string& text, Separators plain) {
  auto meaningful = [plain](char c) { return HasMeaningInPatterns(c, plain); };
  auto first = std::find_if(text.begin(), text.end(), meaningful);
  if (first == text.end()) return text;
  auto last = std::find_if(text.rbegin(), text.rend(), meaningful).base();
  std::string out(text.begin(), first);
  bool open = false;
  for (auto it = first; it != last; ++it) {
    if (*it == '"') {
      if (open) out += '"';
      open = false;
      out += "'\"'";
      continue;
    }
    if (!open) out += '"';
    open = true;
    out += *it;
  }
  if (open) out += '"';
  out.append(last, text.end());
  return out;
}

// The first separator in a Qt format's literal text: a punctuation mark, else a blank.
std::optional<char> SeparatorOf(const QString& qtFormat) {
  std::optional<char> blank;
  for (const Piece& piece : SplitQtFormat(qtFormat)) {
    if (piece.kind != Piece::Literal) continue;
    for (QChar c : piece.literal) {
      if (c.isLetterOrNumber()) continue;
      if (c.isSpace()) {
        if (!blank) blank = ' ';
        continue;
      }
      int ansi = lx::CodePointToAnsi(c.unicode());
      if (ansi > 0) return static_cast<char>(ansi);
    }
  }
  return blank;
}

void TakeText(std::string& target, const QString& text) {
  if (auto ansi = AnsiText(text)) target = *ansi;
}

void TakeFormat(std::string& target, const QString& qtFormat, const lx::TRegionalSettings& r) {
  std::string pattern = QtFormatToPattern(qtFormat, r.DateSeparator, r.TimeSeparator);
  if (!pattern.empty()) target = pattern;
}

} // namespace

std::string QtFormatToPattern(const QString& qtFormat, char dateSeparator, char timeSeparator) {
  const Separators plain{dateSeparator, timeSeparator};
  std::string pattern;
  char lastFieldLetter = '\0';
  for (const Piece& piece : WithoutZones(SplitQtFormat(qtFormat))) {
    if (piece.kind == Piece::Literal) {
      auto text = AnsiText(piece.literal);
      if (!text) return {};
      pattern += QuoteLiteral(*text, plain);
      if (!text->empty()) lastFieldLetter = '\0';
      continue;
    }
    // Two fields of one letter side by side would read as one longer run: an empty quote parts
    // them.
    if (piece.field.front() == lastFieldLetter) pattern += "\"\"";
    pattern += piece.field;
    lastFieldLetter = piece.field.back();
  }
  return pattern;
}

lx::TRegionalSettings ReadRegionalSettings(const QLocale& locale) {
  lx::TRegionalSettings r = lx::EnglishRegionalSettings();
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
  // A separator goes with its short format: when the format cannot be taken (text that
  // Windows-1252 cannot hold), the English format keeps the English separator, so a date never
  // reads in one order with another country's separator.
  lx::TRegionalSettings own = r;
  if (auto separator = SeparatorOf(shortDate)) own.DateSeparator = *separator;
  if (auto separator = SeparatorOf(shortTime)) own.TimeSeparator = *separator;
  if (!QtFormatToPattern(shortDate, own.DateSeparator, own.TimeSeparator).empty())
    r.DateSeparator = own.DateSeparator;
  if (!QtFormatToPattern(shortTime, own.DateSeparator, own.TimeSeparator).empty())
    r.TimeSeparator = own.TimeSeparator;
  TakeFormat(r.ShortDateFormat, shortDate, r);
  TakeFormat(r.LongDateFormat, locale.dateFormat(QLocale::LongFormat), r);
  TakeFormat(r.ShortTimeFormat, shortTime, r);
  TakeFormat(r.LongTimeFormat, locale.timeFormat(QLocale::LongFormat), r);
  TakeText(r.TimeAMString, locale.amText());
  TakeText(r.TimePMString, locale.pmText());
  for (int month = 1; month <= 12; ++month) {
    TakeText(r.ShortMonthNames[month - 1], locale.monthName(month, QLocale::ShortFormat));
    TakeText(r.LongMonthNames[month - 1], locale.monthName(month, QLocale::LongFormat));
  }
  for (int day = 0; day < 7; ++day) {
    int qtDay = day == 0 ? 7 : day; // Qt counts from Monday, the settings from Sunday
    TakeText(r.ShortDayNames[day], locale.dayName(qtDay, QLocale::ShortFormat));
    TakeText(r.LongDayNames[day], locale.dayName(qtDay, QLocale::LongFormat));
  }
  // Qt has no list separator; where the comma is the decimal mark lists use semicolons.
  r.ListSeparator = locale.decimalPoint() == QStringLiteral(",") ? ';' : ',';
  return r;
}

lx::TRegionalSettings ReadSystemRegionalSettings() {
  return ReadRegionalSettings(QLocale::system());
}

} // namespace platform
