// The list of recently used password files and where it is kept.
#pragma once

#include <string>
#include <vector>

namespace app::documents {

// Full paths, the most recent first.
class TRecentFiles {
public:
  // Puts path at the top; a path already listed moves there. The list is cut to `count` entries
  // from the bottom. Paths are compared exactly: on Linux "a.ack" and "A.ack" are two files.
  void Add(const std::string& path, int count);
  // Cuts the list to `count` entries (none when the list is switched off).
  void Limit(int count);
  void Assign(std::vector<std::string> items, int count);
  const std::vector<std::string>& Items() const { return items_; }

private:
  std::vector<std::string> items_;
};

// Loads and keeps the list between runs.
class IRecentFilesStore {
public:
  virtual ~IRecentFilesStore() = default;
  // The stored paths, the most recent first. Throws lx::Error when the store cannot be read.
  virtual std::vector<std::string> Load() = 0;
  // Stores the list; positions beyond it up to `maximum` are removed. Throws lx::Error.
  virtual void Save(const std::vector<std::string>& items, int maximum) = 0;
};

// The section "MRU Items" of the MRU file, keys "MRU1" (the most recent) onwards; the file's other
// lines are kept.
class TIniRecentFilesStore : public IRecentFilesStore {
public:
  explicit TIniRecentFilesStore(std::string mruFileName) : file_(std::move(mruFileName)) {}
  std::vector<std::string> Load() override;
  void Save(const std::vector<std::string>& items, int maximum) override;

private:
  std::string file_;
};

} // namespace app::documents
