// Import settings: defaults and their keys in section "ImportOptions".
#include "exchange/import_options.h"

#include "lx/inifile.h"

namespace tw {

void SetDefaultImportOptions(TImportOptions& options, std::string_view programFolder) {
  options.DateFieldFormat = "dmy";
  options.DefaultCategory = 0;
  options.LastImportFolder = programFolder;
  options.LineBreakEncoding = "\\n";
  options.MaxTestRecords = 30;
  options.SkipFirstLine = true;
  options.StopOnDateError = false;
}

void ReadImportOptions(const lx::TIniFile& ini, TImportOptions& o) {
  const auto& k = TImportOptionsIniStr;
  o.DateFieldFormat = ini.ReadVerbatim(k.Section, k.DateFieldFormat, o.DateFieldFormat);
  o.DefaultCategory = ini.ReadInteger(k.Section, k.DefaultCategory, o.DefaultCategory);
  o.LastImportFolder = ini.ReadVerbatim(k.Section, k.LastImportFolder, o.LastImportFolder);
  o.LineBreakEncoding = ini.ReadVerbatim(k.Section, k.LineBreakEncoding, o.LineBreakEncoding);
  o.MaxTestRecords = ini.ReadInteger(k.Section, k.MaxTestRecords, o.MaxTestRecords);
  o.SkipFirstLine = ini.ReadBool(k.Section, k.SkipFirstLine, o.SkipFirstLine);
  o.StopOnDateError = ini.ReadBool(k.Section, k.StopOnDateError, o.StopOnDateError);
}

void WriteImportOptions(lx::TIniFile& ini, const TImportOptions& o) {
  const auto& k = TImportOptionsIniStr;
  ini.WriteString(k.Section, k.DateFieldFormat, o.DateFieldFormat);
  ini.WriteInteger(k.Section, k.DefaultCategory, o.DefaultCategory);
  ini.WriteString(k.Section, k.LastImportFolder, o.LastImportFolder);
  ini.WriteString(k.Section, k.LineBreakEncoding, o.LineBreakEncoding);
  ini.WriteInteger(k.Section, k.MaxTestRecords, o.MaxTestRecords);
  ini.WriteBool(k.Section, k.SkipFirstLine, o.SkipFirstLine);
  ini.WriteBool(k.Section, k.StopOnDateError, o.StopOnDateError);
}

bool LoadImportOptions(const std::string& fileName, TImportOptions& options) {
  lx::TIniFile ini(fileName);
  if (!ini.FileExists()) return false;
  ReadImportOptions(ini, options);
  return true;
}

void SaveImportOptions(const std::string& fileName, const TImportOptions& options) {
  lx::TIniFile ini(fileName);
  WriteImportOptions(ini, options);
  ini.UpdateFile();
}

} // namespace tw
