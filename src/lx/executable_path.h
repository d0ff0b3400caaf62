// Where the running program's file is, and whether its folder may be written.
#pragma once

#include <string>

namespace lx {

// The absolute path of the running executable; empty when it cannot be found.
std::string ExecutablePath();

// The current user may create files in the folder.
bool FolderWritable(const std::string& folder);

} // namespace lx
