// Profile (INI) file reading and writing over the lines of the file held in memory.
#include "lx/inifile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "lx/ansi_case.h"
#include "lx/error.h"
#include "lx/safe_file.h"

namespace lx {

namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// The section name of a header line, or nothing when the line is not a header.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  auto close = line.find(']');
  if (close != npos) line = line.substr(0, close);
  return Trim(line);
}

// The key of a "key=value" line; comment lines and lines without "=" have none.
std::optional<std::string_view> KeyOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  auto eq = line.find('=');
  if (eq == npos) return std::nullopt;
  std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

std::string_view VerbatimValueOf(std::string_view line) {
  return line.substr(line.find('=') + 1).substr(0, TIniFile::kMaxValueLength);
}

std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  return value.substr(0, TIniFile::kMaxValueLength);
}

std::string KeyLine(std::string_view key, std::string_view value) {
  auto brk = value.find_first_of("\r\n");
  if (brk != npos) value = value.substr(0, brk);
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

std::optional<int> ParseProfileInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  } else {
    if (text.empty()) return std::nullopt;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int>(value);
  }
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t bits = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    bits = bits << 4 | static_cast<uint32_t>(d);
  }
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  std::string content;
  try {
    // A FIFO or a device is no settings file: reading it could block or never end.
    content = ReadRegularFile(path_);
  } catch (const Error& e) {
    throw Error(Format("Unable to read %s", {path_}) + ": " + e.what());
  }
  exists_ = true;
  auto lf = content.find('\n');
  if (lf != npos) lineEnd_ = lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
}

size_t TIniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i]);
    if (name && SameAsciiText(*name, section)) return i;
  }
  return npos;
}

size_t TIniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i]))
    ++i;
  return i;
}

size_t TIniFile::FindKey(size_t header, std::string_view key) const {
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    auto k = KeyOf(lines_[i]);
    if (k && SameAsciiText(*k, key)) return i;
  }
  return npos;
}

const std::string* TIniFile::FindLine(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == npos) return nullptr;
  size_t line = FindKey(header, key);
  return line == npos ? nullptr : &lines_[line];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const std::string* line = FindLine(section, key);
  return std::string(line ? ValueOf(*line) : def);
}

std::string TIniFile::ReadVerbatim(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  const std::string* line = FindLine(section, key);
  return std::string(line ? VerbatimValueOf(*line) : def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const std::string* line = FindLine(section, key);
  return line ? ParseProfileInteger(ValueOf(*line)).value_or(def) : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  modified_ = true;
  size_t header = FindSection(section);
  if (header == npos) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(KeyLine(key, value));
    return;
  }
  size_t line = FindKey(header, key);
  if (line != npos) {
    lines_[line] = KeyLine(key, value);
    return;
  }
  // After the section's last line that is not blank, so that a blank line before the next
  // section stays where it is.
  size_t at = SectionEnd(header);
  while (at > header + 1 && Trim(lines_[at - 1]).empty())
    --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), KeyLine(key, value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != npos;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  return header != npos && FindKey(header, key) != npos;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  size_t header = FindSection(section);
  if (header == npos) return keys;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (auto k = KeyOf(lines_[i])) keys.emplace_back(*k);
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& line : lines_)
    if (auto name = HeaderName(line)) names.emplace_back(*name);
  return names;
}

void TIniFile::EraseSection(std::string_view section) {
  for (size_t header = FindSection(section); header != npos; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    modified_ = true;
  }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  size_t header = FindSection(section);
  if (header == npos) return;
  size_t line = FindKey(header, key);
  if (line == npos) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  modified_ = true;
}

std::string TIniFile::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += lineEnd_;
  }
  return text;
}

void TIniFile::UpdateFile() {
  if (!modified_) return;
  try {
    WriteFileAtomically(path_, Text());
  } catch (const Error&) {
    throw Error(Format("Unable to write to %s", {path_}));
  }
  modified_ = false;
  exists_ = true;
}

} // namespace lx
