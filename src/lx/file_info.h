// What the file system reports about one file, and the check of a file name the user typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lx/datetime_value.h"

namespace lx {

struct TFileAttributes {
  bool ReadOnly = false;
  bool Hidden = false;
  bool System = false;
  bool VolumeLabel = false;
  bool Directory = false;
  bool Archive = false;
  bool Any = false; // set whenever one of the others is

  bool operator==(const TFileAttributes&) const = default;
};

struct TFileInfo {
  TDateTime LastWrite = 0; // local time; 0 when not found
  std::int32_t Size = -1;  // low 32 bits of the size; -1 when not found
  TFileAttributes Attributes;
  bool IsDirectory = false;
  std::string LongName;  // the entry's own name, without its folder
  std::string ShortName; // the name cut to 14 characters
};

TFileInfo GetFileInfo(const std::string& path);

// The size field of GetFileInfo: -1 when the file is not found.
std::int32_t GetFileSize(const std::string& path);

// True when the folder part (up to the last "/") is empty or an existing folder and the name
// part is not empty and holds none of " * / : < > ? \ |.
bool IsValidFileName(std::string_view path);

} // namespace lx
