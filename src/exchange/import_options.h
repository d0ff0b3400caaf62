// The import settings (date format, default category, folder, line breaks) and how they are kept
// in the options file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx {
class TIniFile;
}

namespace tw {

struct TImportOptions {
  std::string DateFieldFormat;
  int32_t DefaultCategory = 0;
  std::string LastImportFolder;
  std::string LineBreakEncoding;
  int32_t MaxTestRecords = 0;
  bool SkipFirstLine = false;
  bool StopOnDateError = false;
};

// The section of the options file that holds them; its keys are the members' names.
inline constexpr std::string_view kImportOptionsSection = "ImportOptions";

// `programFolder` ends with the folder separator; it is the first folder the file chooser shows.
void SetDefaultImportOptions(TImportOptions& options, std::string_view programFolder);

// Each key is read with the field's current value as its default.
void ReadImportOptions(const lx::TIniFile& ini, TImportOptions& options);
void WriteImportOptions(lx::TIniFile& ini, const TImportOptions& options);

// False, changing nothing, when the file does not exist.
bool LoadImportOptions(const std::string& fileName, TImportOptions& options);
// Throws lx::Error "Unable to write to %s".
void SaveImportOptions(const std::string& fileName, const TImportOptions& options);

} // namespace tw
