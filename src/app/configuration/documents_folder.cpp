// Finding the XDG documents folder the way xdg-user-dirs writes it down.
#include "app/configuration/documents_folder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace app::configuration {
namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// A user-dirs.dirs value: "$HOME/..." or an absolute path, in double quotes.
std::optional<std::string> ResolveUserDir(std::string_view value, const std::string& home) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    return home + std::string(value.substr(kHome.size()));
  }
  if (value.starts_with('/')) return std::string(value);
  return std::nullopt;
}

std::optional<std::string> FromUserDirsFile(const std::string& configHome,
                                            const std::string& home) {
  std::ifstream in(configHome + "/user-dirs.dirs");
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    std::string_view l(line);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t'))
      l.remove_prefix(1);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t'))
      l.remove_suffix(1);
    // The file is shell syntax: the last assignment counts.
    if (l.starts_with(kKey))
      if (auto dir = ResolveUserDir(l.substr(kKey.size()), home)) found = dir;
  }
  return found;
}

} // namespace

std::string DocumentsFolder(const lx::Environment& env) {
  const std::string home = WithoutTrailingSlash(lx::EnvValue(env, "HOME"));
  if (auto dir = ResolveUserDir(lx::EnvValue(env, "XDG_DOCUMENTS_DIR"), home))
    return WithoutTrailingSlash(*dir);
  std::string configHome = lx::EnvValue(env, "XDG_CONFIG_HOME");
  if (configHome.empty() || configHome.front() != '/') configHome = home + "/.config";
  if (auto dir = FromUserDirsFile(configHome, home)) return WithoutTrailingSlash(*dir);
  std::error_code ec;
  if (std::filesystem::is_directory(home + "/Documents", ec)) return home + "/Documents";
  return home.empty() ? std::string("/") : home;
}

} // namespace app::configuration
