// Export settings: defaults and their keys in section "ExportOptions". The field table is the one
// list of the settings but `Delimiter`, a code text that comes first: keys, kinds and defaults, in
// the order the keys are written.
#include "exchange/export_options.h"

#include "lx/char_codes.h"
#include "lx/error.h"
#include "lx/ini_fields.h"
#include "lx/inifile.h"

namespace tw {

namespace {

using O = TExportOptions;
using namespace lx::ini_field;

constexpr std::string_view kDelimiterKey = "Delimiter";
constexpr char kDefaultDelimiter = ',';

// `LastExportFolder` gets its default when the defaults are set.
constexpr lx::TIniField<O> kExportFields[] = {
    Byte("Export_Format", &O::Export_Format, 0),
    Text("DateFormat", &O::DateFormat, "dd-mm-yyyy"),
    Bool("IncludeMemo", &O::IncludeMemo, true),
    Bool("IncludePass", &O::IncludePass, true),
    Bool("IncludeSummary", &O::IncludeSummary, true),
    Text("LastExportFolder", &O::LastExportFolder, ""),
    Bool("MemoEncode", &O::MemoEncode, true),
    Bool("OnlyUnexpired", &O::OnlyUnexpired, false),
    Bool("OnlyVisible", &O::OnlyVisible, false),
    Bool("SkipBlank", &O::SkipBlank, false),
};
static_assert(lx::KeysAreDistinct<O>(kExportFields));

} // namespace

void SetDefaultExportOptions(TExportOptions& options, std::string_view programFolder) {
  lx::SetFieldDefaults(kExportFields, options);
  options.Delimiter = kDefaultDelimiter;
  options.LastExportFolder = programFolder;
}

void ReadExportOptions(const lx::TIniFile& ini, TExportOptions& options) {
  try {
    options.Delimiter = lx::CodeTextToChar(
        ini.ReadString(kExportOptionsSection, kDelimiterKey, std::string(1, kDefaultDelimiter)));
  } catch (const lx::EConvertError&) {
    options.Delimiter = kDefaultDelimiter;
  }
  lx::ReadFields(ini, kExportOptionsSection, kExportFields, options);
}

void WriteExportOptions(lx::TIniFile& ini, const TExportOptions& options) {
  ini.WriteString(kExportOptionsSection, kDelimiterKey, lx::CharToCodeText(options.Delimiter));
  lx::WriteFields(ini, kExportOptionsSection, kExportFields, options);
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
