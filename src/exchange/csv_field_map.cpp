// The CSV field mapping and its ".csvmap" file.
#include "exchange/csv_field_map.h"

#include <filesystem>

#include "core/text_compare.h"
#include "lx/error.h"
#include "lx/inifile.h"

namespace tw {

namespace {

int IndexOfText(const TCSVFields& list, lx::AnsiStringView text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (SameText(list[i], text)) return static_cast<int>(i);
  return -1;
}

} // namespace

void TCSVFieldMap::SetFields(TWhich which, const TCSVFields& fields) {
  fields_[which] = fields;
  ValidateMapping();
}

void TCSVFieldMap::SetFieldsFromText(TWhich which, lx::AnsiStringView text) {
  TCSVParser parser;
  parser.SetOptions(&csvOptions_[which]);
  TCSVFields first;
  parser.OnListDataAvailable = [&](TCSVParser& p, const TCSVFields& data) {
    first = data;
    p.Abort();
  };
  parser.ParseString(lx::AnsiBytes(text));
  SetFields(which, first);
}

void TCSVFieldMap::ValidateMapping() {
  for (auto& entry : mapping_)
    if (!entry.empty() && IndexOfText(fields_[Foreign], entry) < 0) entry.clear();
}

bool TCSVFieldMap::IsMappingValid() const {
  return !mapping_.empty() && mapping_.size() == fields_[Native].size();
}

int TCSVFieldMap::ForeignIndexOf(int nativeIndex) const {
  if (nativeIndex < 0 || nativeIndex >= static_cast<int>(mapping_.size())) return -1;
  const auto& entry = mapping_[nativeIndex];
  return entry.empty() ? -1 : IndexOfText(fields_[Foreign], entry);
}

void TCSVFieldMap::CheckFields(std::string_view action) const {
  if (!HasFields(Native)) throw lx::Error(lx::Format("%s: %s", {action, msgECSVMapNoNativeFields}));
  if (!HasFields(Foreign))
    throw lx::Error(lx::Format("%s: %s", {action, msgECSVMapNoForeignFields}));
}

void TCSVFieldMap::SaveMapping(const std::string& fileName) const {
  CheckFields(msgECSVMapCannotSaveMap);
  lx::TIniFile ini(fileName);
  ini.EraseSection(kCSVMapSection);
  const auto& native = fields_[Native];
  for (std::size_t i = 0; i < native.size(); ++i)
    ini.WriteString(kCSVMapSection, lx::AnsiBytes(native[i]),
                    i < mapping_.size() ? lx::AnsiBytes(mapping_[i]) : std::string_view());
  ini.UpdateFile();
}

bool TCSVFieldMap::LoadMapping(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  CheckFields(msgECSVMapCannotLoadMap);
  lx::TIniFile ini(fileName);
  mapping_.clear();
  if (ini.SectionExists(kCSVMapSection))
    for (const auto& name : fields_[Native])
      mapping_.push_back(lx::AnsiString(
          lx::AnsiFromBytes(ini.ReadVerbatim(kCSVMapSection, lx::AnsiBytes(name), ""))));
  ValidateMapping();
  return true;
}

} // namespace tw
