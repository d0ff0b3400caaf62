// Standard category names kept in the options file.
#include "core/ini_category_names.h"

#include "lx/inifile.h"

namespace tw {
namespace {

constexpr const char* kSection = "Categories";

std::string Key(int index) { return "Category" + std::to_string(index + 1); }

} // namespace

TCategoryNames TIniCategoryNameStore::ReadNames(const TCategoryNames& defaults) const {
  const lx::TIniFile ini(fileName_);
  TCategoryNames names = defaults;
  if (!ini.FileExists()) return names;
  for (int i = 0; i < kCategoryCount; ++i)
    names[i] = ini.ReadString(kSection, Key(i), defaults[i]);
  return names;
}

void TIniCategoryNameStore::WriteNames(const TCategoryNames& names) {
  lx::TIniFile ini(fileName_);
  for (int i = 0; i < kCategoryCount; ++i)
    ini.WriteString(kSection, Key(i), names[i]);
  ini.UpdateFile();
}

} // namespace tw
