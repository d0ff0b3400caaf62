// Finding the conflict copies of a password file by the names sync tools give them.
#include "app/documents/conflict_copies.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app::documents {
namespace {

bool StartsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool IsConflictCopyName(const std::string& fileName, const std::string& candidate) {
  const std::filesystem::path name(fileName);
  const std::string stem = name.stem().string(), extension = name.extension().string();
  if (candidate == fileName || !EndsWith(candidate, extension)) return false;
  const std::string middle =
      candidate.substr(0, candidate.size() - extension.size()); // the name without extension
  if (StartsWith(middle, stem + ".sync-conflict-")) return true;
  if (StartsWith(middle, stem + "_conflict-")) return true;
  return StartsWith(middle, stem + " (") && EndsWith(middle, ")") &&
         middle.find("conflicted copy", stem.size()) != std::string::npos;
}

std::vector<std::string> FindConflictCopies(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string fileName = file.filename().string();
  std::vector<std::string> copies;
  std::error_code ec;
  std::filesystem::directory_iterator entries(file.parent_path().empty() ? "." : file.parent_path(),
                                              ec);
  if (ec) return copies;
  for (const auto& entry : entries) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError) || typeError) continue;
    if (IsConflictCopyName(fileName, entry.path().filename().string()))
      copies.push_back(entry.path().string());
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

std::string MergedCopyName(const std::string& copy) {
  std::string name = copy + ".merged";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
    name = copy + ".merged-" + std::to_string(n);
  return name;
}

} // namespace app::documents
