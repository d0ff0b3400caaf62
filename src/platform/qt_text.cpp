// Qt string conversion over the Windows-1252 tables.
#include "platform/qt_text.h"

#include "lx/charset.h"

namespace platform {

QString FromAnsi(lx::AnsiStringView ansi) { return QString::fromStdString(lx::AnsiToUtf8(ansi)); }

std::optional<lx::AnsiString> ToAnsi(const QString& text) {
  return lx::Utf8ToAnsi(text.toStdString());
}

} // namespace platform
