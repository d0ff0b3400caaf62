// Regional settings from Qt locales: the format conversion and whole locales.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "lx/datetime_format.h"
#include "platform/locale_settings.h"
#include "platform/qt_text.h"

namespace {

TEST(QtFormatToPattern, ConvertsLettersQuotesAndZones) {
  struct Case {
    const char* qt;
    const char* pattern;
  } cases[] = {
      {"M/d/yy", "m\"/\"d\"/\"yy"},
      {"dd.MM.yyyy", "dd.mm.yyyy"},
      {"yyyy-MM-dd", "yyyy-mm-dd"},
      {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
      {"d MMM yyyy", "d mmm yyyy"},
      {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d \"de\" mmmm \"de\" yyyy"},
      {"h:mm AP", "h\":\"nn ampm"},
      {"h:mm ap", "h\":\"nn ampm"},
      {"h:mm A", "h\":\"nn ampm"},
      {"h:mm a", "h\":\"nn ampm"},
      {"AP h:mm", "ampm h\":\"nn"},
      {"HH:mm:ss", "hh\":\"nn\":\"ss"},
      {"H.mm", "h.nn"},
      {"HH:mm:ss.zzz", "hh\":\"nn\":\"ss.zzz"},
      // The time zone goes with the blank or the brackets around it.
      {"h:mm:ss AP t", "h\":\"nn\":\"ss ampm"},
      {"t HH:mm:ss", "hh\":\"nn\":\"ss"},
      {"H:mm:ss (t)", "h\":\"nn\":\"ss"},
      {"HH:mm t 'Uhr'", "hh\":\"nn \"Uhr\""},
      // Qt's quoting: '' is one quote inside and outside quoted text; an open quote runs on.
      {"''", "\"'\""},
      {"h 'o''clock'", "h \"o'clock\""},
      {"d 'x", "d \"x\""},
      {"d\"", "d'\"'"},
      {"'a\"b'", "\"a\"'\"'\"b\""},
      // Runs longer than Qt reads split into two fields, kept apart by an empty quote.
      {"ddddd", "dddd\"\"d"},
      {"MMMMM", "mmmm\"\"m"},
      {"hH", "h\"\"h"},
      {"zz", "z\"\"z"},
      {"yyy", "yy\"y\""},
      {"y", "\"y\""},
      {"yyyyMMdd", "yyyymmdd"},
      // Literal letters would be read as specifiers; other characters need no quotes.
      {"d. MMMM yyyy", "d. mmmm yyyy"},
      {"yy. M. d.", "yy. m. d."},
      {"h:mm\u202FAP", "h\":\"nn ampm"}, // the narrow no-break space becomes a blank
      {"d\u00A0MMM", "d\xA0mmm"},
      {"yyyy\u5E74M\u6708d\u65E5", ""}, // text outside Windows-1252
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::QtFormatToPattern(QString::fromUtf8(c.qt)), c.pattern) << c.qt;
}

// Formatting by the converted formats gives what Qt gives for the original ones.
TEST(ReadRegionalSettings, ConvertedFormatsWriteWhatQtWrites) {
  const QDateTime moments[] = {QDateTime(QDate(2004, 5, 12), QTime(22, 5, 9)),
                               QDateTime(QDate(1999, 1, 3), QTime(0, 7, 0)),
                               QDateTime(QDate(2031, 9, 30), QTime(12, 0, 59))};
  for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "fi_FI", "es_ES", "it_IT", "C"}) {
    QLocale locale(QString::fromLatin1(name));
    lx::TRegionalSettings regional = platform::ReadRegionalSettings(locale);
    lx::SetRegional(regional);
    for (const QDateTime& moment : moments) {
      double value =
          lx::EncodeDate(moment.date().year(), moment.date().month(), moment.date().day()) +
          lx::EncodeTime(moment.time().hour(), moment.time().minute(), moment.time().second(), 0);
      for (const QString& qtFormat :
           {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
            locale.timeFormat(QLocale::ShortFormat)}) {
        std::string pattern =
            platform::QtFormatToPattern(qtFormat, regional.DateSeparator, regional.TimeSeparator);
        EXPECT_EQ(lx::FormatDateTimeByPattern(pattern, value),
                  lx::AnsiBytes(platform::ToAnsi(locale.toString(moment, qtFormat)).value_or("?")))
            << name << ": " << qtFormat.toStdString() << " as " << pattern;
      }
    }
  }
  lx::SetRegional(lx::EnglishRegionalSettings());
}

TEST(ReadRegionalSettings, EnglishLocale) {
  lx::TRegionalSettings r = platform::ReadRegionalSettings(QLocale(QStringLiteral("en_US")));
  EXPECT_EQ(r.DateSeparator, '/');
  EXPECT_EQ(r.TimeSeparator, ':');
  EXPECT_EQ(r.TimeAMString, "AM");
  EXPECT_EQ(r.TimePMString, "PM");
  EXPECT_EQ(r.ShortMonthNames[0], "Jan");
  EXPECT_EQ(r.LongMonthNames[11], "December");
  EXPECT_EQ(r.ShortDayNames[0], "Sun");
  EXPECT_EQ(r.LongDayNames[6], "Saturday");
  EXPECT_EQ(r.ListSeparator, ',');
  // Separators equal to the regional ones are written as their specifiers.
  EXPECT_EQ(r.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(r.ShortTimeFormat, "h:nn ampm");

  lx::SetRegional(r);
  double value = lx::EncodeDate(2004, 5, 12) + lx::EncodeTime(22, 5, 9, 0);
  EXPECT_EQ(lx::ShortDateText(value), "5/12/04");
  EXPECT_EQ(lx::LongTimeText(value), "10:05:09 PM");
  EXPECT_EQ(lx::FormatDateTimeByPattern("dddddd", value), "Wednesday, May 12, 2004");
  EXPECT_EQ(lx::FormatDateTimeByPattern("c", value), "5/12/04 10:05:09 PM");
  lx::SetRegional(lx::EnglishRegionalSettings());
}

TEST(ReadRegionalSettings, SeparatorsListSeparatorAndFallbacks) {
  lx::TRegionalSettings de = platform::ReadRegionalSettings(QLocale(QStringLiteral("de_DE")));
  EXPECT_EQ(de.DateSeparator, '.');
  EXPECT_EQ(de.TimeSeparator, ':');
  EXPECT_EQ(de.ListSeparator, ';');
  EXPECT_EQ(de.LongMonthNames[2], "M\xE4rz");

  lx::TRegionalSettings fi = platform::ReadRegionalSettings(QLocale(QStringLiteral("fi_FI")));
  EXPECT_EQ(fi.TimeSeparator, '.');

  // Names that Windows-1252 cannot hold keep their English values, as does a long date format
  // with such text; the short date format needs none.
  lx::TRegionalSettings ru = platform::ReadRegionalSettings(QLocale(QStringLiteral("ru_RU")));
  lx::TRegionalSettings en = lx::EnglishRegionalSettings();
  EXPECT_EQ(ru.LongMonthNames, en.LongMonthNames);
  EXPECT_EQ(ru.ShortDayNames, en.ShortDayNames);
  EXPECT_EQ(ru.LongDateFormat, en.LongDateFormat);
  EXPECT_EQ(ru.ShortDateFormat, "dd.mm.yyyy");
  EXPECT_EQ(ru.DateSeparator, '.');
  EXPECT_EQ(ru.ListSeparator, ';');
}

} // namespace

// A short date format that cannot be taken keeps the English separator with the English order.
TEST(ReadRegionalSettings, FallbackFormatKeepsItsOwnSeparator) {
  QLocale bulgarian(QStringLiteral("bg_BG"));
  if (!platform::QtFormatToPattern(bulgarian.dateFormat(QLocale::ShortFormat)).empty())
    GTEST_SKIP() << "this Qt's Bulgarian short date format fits Windows-1252";
  lx::TRegionalSettings r = platform::ReadRegionalSettings(bulgarian);
  EXPECT_EQ(r.ShortDateFormat, lx::EnglishRegionalSettings().ShortDateFormat);
  EXPECT_EQ(r.DateSeparator, '/');
}
