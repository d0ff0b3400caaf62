// Export settings: defaults and their keys in section "ExportOptions".
#include "exchange/export_options.h"

#include "lx/char_codes.h"
#include "lx/error.h"
#include "lx/inifile.h"

namespace tw {

void SetDefaultExportOptions(TExportOptions& options, std::string_view programFolder) {
  options.Export_Format = 0;
  options.DateFormat = "dd-mm-yyyy";
  options.Delimiter = ',';
  options.IncludeMemo = true;
  options.IncludePass = true;
  options.OnlyUnexpired = false;
  options.OnlyVisible = false;
  options.IncludeSummary = true;
  options.LastExportFolder = programFolder;
  options.MemoEncode = true;
  options.SkipBlank = false;
}

void ReadExportOptions(const lx::TIniFile& ini, TExportOptions& o) {
  const auto& k = TExportOptionsIniStr;
  try {
    o.Delimiter = lx::CodeTextToChar(ini.ReadString(k.Section, k.Delimiter, ","));
  } catch (const lx::EConvertError&) {
    o.Delimiter = ',';
  }
  o.Export_Format =
      static_cast<uint8_t>(ini.ReadInteger(k.Section, k.Export_Format, o.Export_Format));
  o.DateFormat = ini.ReadVerbatim(k.Section, k.DateFormat, o.DateFormat);
  o.IncludeMemo = ini.ReadBool(k.Section, k.IncludeMemo, o.IncludeMemo);
  o.IncludePass = ini.ReadBool(k.Section, k.IncludePass, o.IncludePass);
  o.IncludeSummary = ini.ReadBool(k.Section, k.IncludeSummary, o.IncludeSummary);
  o.LastExportFolder = ini.ReadVerbatim(k.Section, k.LastExportFolder, o.LastExportFolder);
  o.MemoEncode = ini.ReadBool(k.Section, k.MemoEncode, o.MemoEncode);
  o.OnlyUnexpired = ini.ReadBool(k.Section, k.OnlyUnexpired, o.OnlyUnexpired);
  o.OnlyVisible = ini.ReadBool(k.Section, k.OnlyVisible, o.OnlyVisible);
  o.SkipBlank = ini.ReadBool(k.Section, k.SkipBlank, o.SkipBlank);
}

void WriteExportOptions(lx::TIniFile& ini, const TExportOptions& o) {
  const auto& k = TExportOptionsIniStr;
  ini.WriteString(k.Section, k.Delimiter, lx::CharToCodeText(o.Delimiter));
  ini.WriteInteger(k.Section, k.Export_Format, o.Export_Format);
  ini.WriteString(k.Section, k.DateFormat, o.DateFormat);
  ini.WriteBool(k.Section, k.IncludeMemo, o.IncludeMemo);
  ini.WriteBool(k.Section, k.IncludePass, o.IncludePass);
  ini.WriteBool(k.Section, k.IncludeSummary, o.IncludeSummary);
  ini.WriteString(k.Section, k.LastExportFolder, o.LastExportFolder);
  ini.WriteBool(k.Section, k.MemoEncode, o.MemoEncode);
  ini.WriteBool(k.Section, k.OnlyUnexpired, o.OnlyUnexpired);
  ini.WriteBool(k.Section, k.OnlyVisible, o.OnlyVisible);
  ini.WriteBool(k.Section, k.SkipBlank, o.SkipBlank);
}

bool LoadExportOptions(const std::string& fileName, TExportOptions& options) {
  lx::TIniFile ini(fileName);
  if (!ini.FileExists()) return false;
  ReadExportOptions(ini, options);
  return true;
}

void SaveExportOptions(const std::string& fileName, const TExportOptions& options) {
  lx::TIniFile ini(fileName);
  WriteExportOptions(ini, options);
  ini.UpdateFile();
}

} // namespace tw
