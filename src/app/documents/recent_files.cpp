// The recent-files list: adding, cutting, and its section in the MRU file.
#include "app/documents/recent_files.h"

#include <algorithm>

#include "lx/inifile.h"

namespace app::documents {
namespace {
constexpr const char* kSection = "MRU Items";
std::string Key(int position) { return "MRU" + std::to_string(position); }
} // namespace

void TRecentFiles::Add(const std::string& path, int count) {
  std::erase(items_, path);
  items_.insert(items_.begin(), path);
  Limit(count);
}

void TRecentFiles::Limit(int count) {
  if (items_.size() > static_cast<size_t>(std::max(count, 0))) items_.resize(std::max(count, 0));
}

void TRecentFiles::Assign(std::vector<std::string> items, int count) {
  items_.clear();
  // Added from the bottom so that a path listed twice keeps its higher place.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!it->empty()) Add(*it, static_cast<int>(items.size()));
  Limit(count);
}

std::vector<std::string> TIniRecentFilesStore::Load() {
  lx::TIniFile ini(file_);
  std::vector<std::string> items;
  for (int position = 1; ini.ValueExists(kSection, Key(position)); ++position)
    items.push_back(ini.ReadVerbatim(kSection, Key(position), ""));
  return items;
}

void TIniRecentFilesStore::Save(const std::vector<std::string>& items, int maximum) {
  lx::TIniFile ini(file_);
  int position = 1;
  for (const std::string& item : items)
    ini.WriteString(kSection, Key(position++), item);
  for (; position <= maximum; ++position)
    ini.DeleteKey(kSection, Key(position));
  ini.UpdateFile();
}

} // namespace app::documents
