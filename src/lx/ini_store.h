// Base of objects that keep their values in one section of a settings (INI) file.
#pragma once

#include <string>
#include <string_view>

namespace lx {

class TIniFile;

class TCustomIniStoreObject {
public:
  virtual ~TCustomIniStoreObject() = default;

  // Writes or reads the values in the section; the file itself is updated by the caller.
  virtual bool WriteValues(TIniFile& ini, std::string_view section) = 0;
  virtual bool ReadValues(const TIniFile& ini, std::string_view section) = 0;

  // False without a file; otherwise erases the section, when present, and writes the values.
  virtual bool SaveToIni(TIniFile* ini, std::string_view section);
  // False without a file or without the section; otherwise reads the values.
  virtual bool LoadFromIni(const TIniFile* ini, std::string_view section);
  // Opens the file (made when missing), saves into it and writes it to disk. Throws lx::Error
  // "Unable to write to %s" when the file cannot be written.
  virtual bool SaveToFile(const std::string& fileName, std::string_view section);
  // False when the file does not exist; otherwise loads from it.
  virtual bool LoadFromFile(const std::string& fileName, std::string_view section);
};

} // namespace lx
