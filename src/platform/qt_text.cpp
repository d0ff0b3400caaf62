// Qt string conversion over the Windows-1252 tables.
#include "platform/qt_text.h"

#include "lx/charset.h"

namespace platform {

QString FromAnsi(const std::string& ansi) { return QString::fromStdString(lx::AnsiToUtf8(ansi)); }

std::optional<std::string> ToAnsi(const QString& text) {
  return lx::Utf8ToAnsi(text.toStdString());
}

} // namespace platform
