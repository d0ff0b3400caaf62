// File information from stat() and the file-name check.
#include "lx/file_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace lx {

namespace {

constexpr std::size_t kShortNameLength = 14;

// The file's own write bit for the class (owner, group, others) the user falls in. The
// permission bits are the file's read-only mark; the user's privileges play no part.
bool WritableByUser(const struct stat& st) {
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  bool inGroup = st.st_gid == getegid();
  if (!inGroup) {
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0) count = getgroups(count, groups.data());
    for (int i = 0; i < count && !inGroup; ++i)
      inGroup = groups[i] == st.st_gid;
  }
  return st.st_mode & (inGroup ? S_IWGRP : S_IWOTH);
}

// The last component of the path, ignoring trailing separators ("/" stays "/").
std::string EntryName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  if (path == "/") return "/";
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

TFileInfo GetFileInfo(const std::string& path) {
  TFileInfo info;
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return info;

  info.LastWrite = FromTimeT(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
  info.IsDirectory = S_ISDIR(st.st_mode);
  // Folders report no size of their own; a file's size keeps its low 32 bits, read as signed.
  info.Size =
      info.IsDirectory ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
  info.LongName = EntryName(path);
  info.ShortName = info.LongName.substr(0, kShortNameLength);

  auto& attr = info.Attributes;
  attr.Directory = info.IsDirectory;
  attr.ReadOnly = !WritableByUser(st);
  attr.Hidden = info.LongName.size() > 1 && info.LongName[0] == '.' && info.LongName != "..";
  attr.Any = attr.ReadOnly || attr.Hidden || attr.System || attr.VolumeLabel || attr.Directory ||
             attr.Archive;
  return info;
}

std::int32_t GetFileSize(const std::string& path) { return GetFileInfo(path).Size; }

bool IsValidFileName(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view folder =
      slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name.find_first_of("\"*/:<>?\\|") != std::string_view::npos) return false;
  if (folder.empty()) return true;
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::path(folder), error);
}

} // namespace lx
