// The executable's path from /proc/self/exe.
#include "lx/executable_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace lx {

std::string ExecutablePath() {
  std::error_code ec;
  // Any error reading the link gives an empty string.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

bool FolderWritable(const std::string& folder) {
  // Creating a file needs both write and search permission on the folder; an empty name is refused
  // without calling access.
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace lx
