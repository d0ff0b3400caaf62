// Which column of a CSV file (a foreign field) feeds which of the program's own ten fields (the
// native fields), and the ".csvmap" file a mapping is saved in. The dialog in which the user
// edits a mapping works on this object through the app layer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "exchange/csv_parser.h"

namespace tw {

inline constexpr std::string_view msgDCSVMapFormMapNoneMapped =
    "At least one foreign field must be mapped to a corresponding native field.";
inline constexpr std::string_view msgDCSVMapFormMapError = "Field map error";
inline constexpr std::string_view msgDCSVMapFormMapIncomplete =
    "One or more native fields do not have corresponding foreign fields. Continue?";
inline constexpr std::string_view msgDCSVMapFormMapWarning = "Field map warning";
inline constexpr std::string_view msgDCSVMapFormMapMismatch =
    "Internal error: Field count mismatch.";
inline constexpr std::string_view msgECSVMapCannotSaveMap = "Cannot save CSV field mapping";
inline constexpr std::string_view msgECSVMapCannotLoadMap = "Cannot load CSV field mapping";
inline constexpr std::string_view msgECSVMapNoNativeFields = "Native fields not available";
inline constexpr std::string_view msgECSVMapNoForeignFields = "Foreign fields not available";

// The native fields, in the order of the mapping entries and of the CSV export's columns.
inline constexpr lx::AnsiStringView kNativeCSVFieldsText =
    "Account,Username,Passphrase,Category,URL,Email,Note,Created,Expires,Memo";
enum TNativeCSVField {
  nfAccount,
  nfUsername,
  nfPassphrase,
  nfCategory,
  nfURL,
  nfEmail,
  nfNote,
  nfCreated,
  nfExpires,
  nfMemo,
};
inline constexpr int kNativeCSVFieldCount = 10;

// The extension of mapping files, and the section they hold.
inline constexpr std::string_view kCSVMapExtension = ".csvmap";
inline constexpr std::string_view kCSVMapSection = "Mapping";

class TCSVFieldMap {
public:
  enum TWhich { Native = 0, Foreign = 1 };

  TCSVFieldMap() = default;

  const TCSVFields& Fields(TWhich which) const { return fields_[which]; }
  bool HasFields(TWhich which) const { return !fields_[which].empty(); }
  // The dialect used by SetFieldsFromText, one per list.
  TCSVParseOptions& CSVOptions(TWhich which) { return csvOptions_[which]; }

  // Copies the list, then drops mapped names the foreign list no longer holds.
  void SetFields(TWhich which, const TCSVFields& fields);
  // The first record of the CSV text, read with that list's dialect.
  void SetFieldsFromText(TWhich which, lx::AnsiStringView text);

  // Entry i: the foreign field mapped to native field i, or empty. Empty until first set.
  const TCSVFields& Mapping() const { return mapping_; }
  // Takes the entries as they are (the dialog's result); see IsMappingValid.
  void SetMapping(const TCSVFields& mapping) { mapping_ = mapping; }
  void ClearMapping() { mapping_.clear(); }
  // Empties every entry whose name the foreign list does not hold (without regard to case).
  void ValidateMapping();
  // At least one entry, and exactly one per native field.
  bool IsMappingValid() const;
  // The column of the foreign field mapped to that native field: its first occurrence in the
  // foreign list without regard to case; -1 when unmapped or not found.
  int ForeignIndexOf(int nativeIndex) const;

  // Throws lx::Error "Cannot save CSV field mapping: <reason>" without native or foreign fields,
  // or the file layer's error when the file cannot be written. Other sections stay.
  void SaveMapping(const std::string& fileName) const;
  // False, changing nothing, when the file does not exist; throws as SaveMapping.
  bool LoadMapping(const std::string& fileName);

private:
  void CheckFields(std::string_view action) const;

  std::array<TCSVFields, 2> fields_;
  std::array<TCSVParseOptions, 2> csvOptions_;
  TCSVFields mapping_;
};

} // namespace tw
