// Standard category names kept in the options file.
#include "core/ini_category_names.h"

#include "lx/inifile.h"

namespace tw {
namespace {

// The names are kept as the Windows-1252 bytes of the password files, as every copy of the
// program writes them, so that the options file reads the same everywhere; the other keys of the
// file (paths) are system text.

constexpr const char* kSection = "Categories";

std::string Key(int index) { return "Category" + std::to_string(index + 1); }

} // namespace

TCategoryNames TIniCategoryNameStore::ReadNames(const TCategoryNames& defaults) const {
  const lx::TIniFile ini(fileName_);
  TCategoryNames names = defaults;
  if (!ini.FileExists()) return names;
  for (int i = 0; i < kCategoryCount; ++i)
    names[i] = lx::AnsiFromBytes(ini.ReadString(kSection, Key(i), lx::AnsiBytes(defaults[i])));
  return names;
}

void TIniCategoryNameStore::WriteNames(const TCategoryNames& names) {
  lx::TIniFile ini(fileName_);
  for (int i = 0; i < kCategoryCount; ++i)
    ini.WriteString(kSection, Key(i), lx::AnsiBytes(names[i]));
  ini.UpdateFile();
}

} // namespace tw
