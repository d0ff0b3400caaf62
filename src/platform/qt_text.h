// Conversion between the files' Windows-1252 text and Qt's strings, at the UI edge.
#pragma once

#include <QString>
#include <optional>

#include "lx/ansi_string.h"

namespace platform {

QString FromAnsi(lx::AnsiStringView ansi);
// Empty when the text holds a character that Windows-1252 cannot hold.
std::optional<lx::AnsiString> ToAnsi(const QString& text);

} // namespace platform
