// Profile (INI) files: sections in square brackets holding "key=value" lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// The integer form of profile values: optional sign, then decimal digits, or hexadecimal digits
// after "$" or "0x"/"0X" (up to 8 of them, wrapping into the signed range). Empty when the text
// is anything else or a decimal value does not fit 32 bits.
std::optional<int> ParseProfileInteger(std::string_view text);

// An INI file held in memory.
//
// Reading: section and key names are compared without regard to the case of A to Z; the first
// section and the first key of a name count; a key that is absent gives the caller's default.
// Values are taken with blanks around them removed and at most 2047 characters long.
//
// Writing replaces the value of an existing key where it stands, or appends the key after the
// last line of its section; a missing section is created at the end of the file. Lines that are
// not touched (comments, unknown sections and keys, blank lines) are kept as they are, and so is
// the file's line-end style (new files get CR LF).
//
// Writes are held in memory: nothing reaches the disk until UpdateFile(), which replaces the whole
// file through a temporary file and a rename. The destructor never writes, so a caller that wants
// its changes kept calls UpdateFile(). The file is read once, when the object is made; make a new
// object for each load or save so that changes made by other writers are not lost.
class TIniFile {
public:
  // Loads the file when it exists; throws lx::Error "Unable to read %s" when it exists but
  // cannot be read.
  explicit TIniFile(std::string path);

  const std::string& FileName() const { return path_; }
  // The file existed when loaded or has been written since.
  bool FileExists() const { return exists_; }
  // Changes are waiting for UpdateFile().
  bool Modified() const { return modified_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // The value exactly as it stands after the "=", blanks included (still at most 2047
  // characters): for texts whose leading or trailing blanks are characters of their own.
  std::string ReadVerbatim(std::string_view section, std::string_view key,
                           std::string_view def) const;
  // Signed decimal, or hexadecimal after "$" or "0x"/"0X"; anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // An integer; any value other than 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // A line break would split the line and make the rest a key of its own, so a value is cut at
  // its first CR or LF.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The key names of the section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // The section names, in file order.
  std::vector<std::string> ReadSections() const;
  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes the pending changes; does nothing when there are none. Throws lx::Error
  // "Unable to write to %s" (with the path) on failure, leaving the previous file as it was.
  void UpdateFile();

  // The whole text as it would be written.
  std::string Text() const;

  static constexpr size_t kMaxValueLength = 2047;

private:
  // Index of the header line of the first section of that name, or npos.
  size_t FindSection(std::string_view section) const;
  // Index past the last line belonging to the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, std::string_view key) const;
  // The line of the key in the first section of that name, or nothing.
  const std::string* FindLine(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<std::string> lines_;
  std::string lineEnd_ = "\r\n";
  bool exists_ = false;
  bool modified_ = false;
};

} // namespace lx
