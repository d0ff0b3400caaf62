// Conversion between the files' Windows-1252 bytes and Qt's strings, at the UI edge.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

QString FromAnsi(const std::string& ansi);
// Empty when the text holds a character that Windows-1252 cannot hold.
std::optional<std::string> ToAnsi(const QString& text);

} // namespace platform
