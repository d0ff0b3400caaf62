// The user's documents folder, where a new password file given without a folder is placed.
#pragma once

#include <string>

#include "lx/environment.h"

namespace app::configuration {

// The XDG documents folder, without a trailing "/": $XDG_DOCUMENTS_DIR; else the
// XDG_DOCUMENTS_DIR line of user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config); else
// $HOME/Documents when that folder exists; else $HOME.
std::string DocumentsFolder(const lx::Environment& env);

} // namespace app::configuration
