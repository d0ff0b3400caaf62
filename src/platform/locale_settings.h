// The user's regional settings read from a Qt locale, with Qt's date and time formats converted
// into the date pattern language of lx/datetime_format.h.
#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "lx/regional.h"

namespace platform {

// The pattern that formats as the Qt format does: month M becomes m, minute m becomes n, H and h
// become h, the AM/PM marker becomes ampm, the time zone is left out, and literal text is quoted
// where the pattern language would read it. Empty when the format holds literal text that
// Windows-1252 cannot hold (space characters become plain blanks). A literal "/" or ":" equal to
// the given date or time separator is written as the separator specifier instead of quoted.
std::string QtFormatToPattern(const QString& qtFormat, char dateSeparator = '\0',
                              char timeSeparator = '\0');

// Every value that the locale cannot give in Windows-1252 keeps its English value.
lx::TRegionalSettings ReadRegionalSettings(const QLocale& locale);
lx::TRegionalSettings ReadSystemRegionalSettings();

} // namespace platform
