// The four file and section operations around WriteValues and ReadValues.
#include "lx/ini_store.h"

#include "lx/inifile.h"

namespace lx {

bool TCustomIniStoreObject::SaveToIni(TIniFile* ini, std::string_view section) {
  if (!ini) return false;
  if (ini->SectionExists(section)) ini->EraseSection(section);
  return WriteValues(*ini, section);
}

bool TCustomIniStoreObject::LoadFromIni(const TIniFile* ini, std::string_view section) {
  if (!ini || !ini->SectionExists(section)) return false;
  return ReadValues(*ini, section);
}

bool TCustomIniStoreObject::SaveToFile(const std::string& fileName, std::string_view section) {
  TIniFile ini(fileName);
  bool result = SaveToIni(&ini, section);
  ini.UpdateFile();
  return result;
}

bool TCustomIniStoreObject::LoadFromFile(const std::string& fileName, std::string_view section) {
  TIniFile ini(fileName);
  if (!ini.FileExists()) return false;
  return LoadFromIni(&ini, section);
}

} // namespace lx
