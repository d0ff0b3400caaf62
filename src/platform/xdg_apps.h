// The desktop's default application for a file type, found through the XDG files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lx/environment.h"

namespace platform {

// The MIME type of files with the extension (".html" gives "text/html"), from the shared MIME
// database's globs2 files with a few built-in types as the fallback; empty when unknown.
std::string MimeTypeForExtension(std::string_view extension, const lx::Environment& env);

// The arguments of a desktop entry's Exec value, with the value's escapes and the quoting undone
// and the field codes (%f %F %u %U %i %c %k and the deprecated ones) removed.
std::vector<std::string> ExecArguments(std::string_view exec);

// The program to start with a file or address as its one argument: the first argument, after a
// leading "env NAME=value ..."; empty when other words than options follow it (as in
// "flatpak run org.example.App"), since such a program cannot be started with just the address.
std::string ExecProgram(std::string_view exec);

// The Exec value of the default application for the extension's type: the first installed
// desktop entry listed under [Default Applications] in the mimeapps.list files, searched in
// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications, $XDG_DATA_DIRS/applications
// (each desktop-specific file before the common one). Empty when there is none.
std::string DefaultApplicationExec(std::string_view extension, const lx::Environment& env);

// With strip, the program path of that Exec value (a bare program name is looked up in PATH);
// without it, the whole Exec value. Empty when nothing was found.
std::string ProgramForExtension(std::string_view extension, bool strip, const lx::Environment& env);
std::string ProgramForExtension(std::string_view extension, bool strip);

} // namespace platform
