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

// The section of the options file that holds them; its keys are the members' names.
inline constexpr std::string_view kExportOptionsSection = "ExportOptions";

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
