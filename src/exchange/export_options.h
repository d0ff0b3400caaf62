// The export settings (format, fields, date format, folder) and how they are kept in the options
// file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx {
class TIniFile;
}

namespace tw {

struct TExportOptions {
  uint8_t Export_Format = 0;
  std::string DateFormat;
  char Delimiter = ',';
  bool IncludeMemo = false;
  bool IncludePass = false;
  bool OnlyUnexpired = false;
  bool OnlyVisible = false;
  bool IncludeSummary = false;
  std::string LastExportFolder;
  bool MemoEncode = false;
  bool SkipBlank = false;
};

struct TExportOptionsIniStrRec {
  std::string_view Section, Export_Format, DateFormat, Delimiter, IncludeMemo, IncludePass,
      OnlyUnexpired, OnlyVisible, IncludeSummary, LastExportFolder, MemoEncode, SkipBlank;
};
inline constexpr TExportOptionsIniStrRec TExportOptionsIniStr = {
    "ExportOptions",  "Export_Format",    "DateFormat",    "Delimiter",
    "IncludeMemo",    "IncludePass",      "OnlyUnexpired", "OnlyVisible",
    "IncludeSummary", "LastExportFolder", "MemoEncode",    "SkipBlank"};

// `programFolder` ends with the folder separator; it is the first folder the file chooser shows.
void SetDefaultExportOptions(TExportOptions& options, std::string_view programFolder);

// Each key is read with the field's current value as its default, except `Delimiter`: a code
// text whose default, and whose value when it cannot be decoded, is the comma.
void ReadExportOptions(const lx::TIniFile& ini, TExportOptions& options);
// Keys in the order Delimiter, Export_Format, DateFormat, IncludeMemo, IncludePass,
// IncludeSummary, LastExportFolder, MemoEncode, OnlyUnexpired, OnlyVisible, SkipBlank.
void WriteExportOptions(lx::TIniFile& ini, const TExportOptions& options);

// False, changing nothing, when the file does not exist.
bool LoadExportOptions(const std::string& fileName, TExportOptions& options);
// Throws lx::Error "Unable to write to %s".
void SaveExportOptions(const std::string& fileName, const TExportOptions& options);

} // namespace tw
