// Import settings: defaults and their keys in section "ImportOptions". The field table is the one
// list of the settings: keys, kinds and defaults, in the order the keys are written.
#include "exchange/import_options.h"

#include "lx/ini_fields.h"
#include "lx/inifile.h"

namespace tw {

namespace {

using O = TImportOptions;
using namespace lx::ini_field;

// `LastImportFolder` gets its default when the defaults are set.
constexpr lx::TIniField<O> kImportFields[] = {
    Text("DateFieldFormat", &O::DateFieldFormat, "dmy"),
    Int("DefaultCategory", &O::DefaultCategory, 0),
    Text("LastImportFolder", &O::LastImportFolder, ""),
    Text("LineBreakEncoding", &O::LineBreakEncoding, "\\n"),
    Int("MaxTestRecords", &O::MaxTestRecords, 30),
    Bool("SkipFirstLine", &O::SkipFirstLine, true),
    Bool("StopOnDateError", &O::StopOnDateError, false),
};
static_assert(lx::KeysAreDistinct<O>(kImportFields));

} // namespace

void SetDefaultImportOptions(TImportOptions& options, std::string_view programFolder) {
  lx::SetFieldDefaults(kImportFields, options);
  options.LastImportFolder = programFolder;
}

void ReadImportOptions(const lx::TIniFile& ini, TImportOptions& options) {
  lx::ReadFields(ini, kImportOptionsSection, kImportFields, options);
}

void WriteImportOptions(lx::TIniFile& ini, const TImportOptions& options) {
  lx::WriteFields(ini, kImportOptionsSection, kImportFields, options);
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
