// XDG base directories, mimeapps.list, desktop entries and their Exec lines.
#include "platform/xdg_apps.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "lx/inifile.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An absolute path from the variable, else the fallback.
std::string DirVar(const lx::Environment& env, std::string_view name, const std::string& fallback) {
  std::string value = lx::EnvValue(env, name);
  return !value.empty() && value.front() == '/' ? value : fallback;
}

std::vector<std::string> DirsVar(const lx::Environment& env, std::string_view name,
                                 std::string_view fallback) {
  std::vector<std::string> dirs;
  for (auto& d : Split(lx::EnvValue(env, name), ':'))
    if (d.front() == '/') dirs.push_back(d);
  if (dirs.empty()) dirs = Split(fallback, ':');
  return dirs;
}

struct XdgDirs {
  std::string configHome, dataHome;
  std::vector<std::string> configDirs, dataDirs, desktops;
};

XdgDirs Dirs(const lx::Environment& env) {
  XdgDirs d;
  std::string home = lx::EnvValue(env, "HOME");
  d.configHome = DirVar(env, "XDG_CONFIG_HOME", home + "/.config");
  d.dataHome = DirVar(env, "XDG_DATA_HOME", home + "/.local/share");
  d.configDirs = DirsVar(env, "XDG_CONFIG_DIRS", "/etc/xdg");
  d.dataDirs = DirsVar(env, "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  for (auto& desktop : Split(lx::EnvValue(env, "XDG_CURRENT_DESKTOP"), ':'))
    d.desktops.push_back(Lower(desktop));
  return d;
}

std::vector<std::string> ApplicationDirs(const XdgDirs& d) {
  std::vector<std::string> dirs{d.dataHome + "/applications"};
  for (const auto& dir : d.dataDirs)
    dirs.push_back(dir + "/applications");
  return dirs;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The file of a desktop file ID: "a-b.desktop" may also be "a/b.desktop" below the folder.
std::string FindDesktopFile(const std::string& appDir, const std::string& id) {
  fs::path direct = fs::path(appDir) / id;
  if (IsFile(direct)) return direct.string();
  if (id.find('-') == std::string::npos) return {};
  std::error_code ec;
  for (fs::recursive_directory_iterator it(appDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), appDir, ec).string();
    for (char& c : rel)
      if (c == '/') c = '-';
    if (rel == id) return it->path().string();
  }
  return {};
}

// The Exec value of an installed (not hidden) desktop entry; empty otherwise.
std::string DesktopEntryExec(const std::vector<std::string>& appDirs, const std::string& id) {
  for (const auto& dir : appDirs) {
    std::string file = FindDesktopFile(dir, id);
    if (file.empty()) continue;
    try {
      lx::TIniFile entry(file);
      if (Lower(entry.ReadString("Desktop Entry", "Hidden", "")) == "true") return {};
      return entry.ReadString("Desktop Entry", "Exec", "");
    } catch (const std::exception&) {
      return {};
    }
  }
  return {};
}

// The general escapes of desktop entry string values.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
    case 's': out += ' '; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'r': out += '\r'; break;
    case '\\': out += '\\'; break;
    default: out += '\\'; out += value[i];
    }
  }
  return out;
}

bool IsExecutableFile(const std::string& path) {
  return IsFile(path) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string MimeTypeForExtension(std::string_view extension, const lx::Environment& env) {
  if (extension.empty()) return {};
  std::string pattern = "*" + std::string(extension);
  XdgDirs d = Dirs(env);
  std::vector<std::string> dirs{d.dataHome};
  dirs.insert(dirs.end(), d.dataDirs.begin(), d.dataDirs.end());
  for (const auto& dir : dirs) {
    std::ifstream globs(dir + "/mime/globs2");
    std::string line, best;
    int bestWeight = -1;
    while (std::getline(globs, line)) {
      if (line.empty() || line.front() == '#') continue;
      auto fields = Split(line, ':');
      if (fields.size() < 3) continue;
      bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
      bool match = caseSensitive ? fields[2] == pattern : Lower(fields[2]) == Lower(pattern);
      int weight = std::atoi(fields[0].c_str());
      if (match && weight > bestWeight) {
        best = fields[1];
        bestWeight = weight;
      }
    }
    if (!best.empty()) return best;
  }
  static const std::pair<const char*, const char*> builtIn[] = {
      {".html", "text/html"}, {".htm", "text/html"}, {".xhtml", "application/xhtml+xml"}};
  for (const auto& [ext, type] : builtIn)
    if (Lower(extension) == ext) return type;
  return {};
}

std::vector<std::string> ExecArguments(std::string_view exec) {
  std::string line = UnescapeValue(exec);
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ')
      ++i;
    if (i == line.size()) break;
    std::string arg;
    bool quotedPart = false;
    while (i < line.size() && line[i] != ' ') {
      if (line[i] == '"') {
        quotedPart = true;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
          if (line[i] == '\\' && i + 1 < line.size()) ++i;
          arg += line[i];
        }
        ++i; // the closing quotation mark
        continue;
      }
      if (line[i] == '%' && i + 1 < line.size()) {
        // Field codes stand for things the program is started with; "%%" is a percent sign.
        if (line[i + 1] == '%') arg += '%';
        i += 2;
        continue;
      }
      arg += line[i++];
    }
    if (!arg.empty() || quotedPart) args.push_back(arg);
  }
  return args;
}

std::string ExecProgram(std::string_view exec) {
  auto args = ExecArguments(exec);
  size_t i = 0;
  if (i < args.size() && fs::path(args[i]).filename() == "env") {
    ++i;
    while (i < args.size() && args[i].find('=') != std::string::npos && args[i].front() != '-')
      ++i;
  }
  if (i == args.size()) return {};
  for (size_t j = i + 1; j < args.size(); ++j)
    if (args[j].empty() || args[j].front() != '-') return {};
  return args[i];
}

std::string DefaultApplicationExec(std::string_view extension, const lx::Environment& env) {
  std::string type = MimeTypeForExtension(extension, env);
  if (type.empty()) return {};
  XdgDirs d = Dirs(env);
  std::vector<std::string> listDirs{d.configHome};
  listDirs.insert(listDirs.end(), d.configDirs.begin(), d.configDirs.end());
  auto appDirs = ApplicationDirs(d);
  listDirs.insert(listDirs.end(), appDirs.begin(), appDirs.end());
  for (const auto& dir : listDirs) {
    std::vector<std::string> names;
    for (const auto& desktop : d.desktops)
      names.push_back(desktop + "-mimeapps.list");
    names.push_back("mimeapps.list");
    for (const auto& name : names) {
      std::string list = dir + "/" + name;
      if (!IsFile(list)) continue;
      std::string ids;
      try {
        ids = lx::TIniFile(list).ReadString("Default Applications", type, "");
      } catch (const std::exception&) {
        continue;
      }
      for (const auto& id : Split(ids, ';')) {
        std::string exec = DesktopEntryExec(appDirs, id);
        if (!exec.empty()) return exec;
      }
    }
  }
  return {};
}

std::string ProgramForExtension(std::string_view extension, bool strip,
                                const lx::Environment& env) {
  std::string exec = DefaultApplicationExec(extension, env);
  if (!strip || exec.empty()) return exec;
  std::string program = ExecProgram(exec);
  if (program.empty() || program.find('/') != std::string::npos) return program;
  for (const auto& dir : Split(lx::EnvValue(env, "PATH"), ':')) {
    std::string candidate = dir + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return program;
}

std::string ProgramForExtension(std::string_view extension, bool strip) {
  return ProgramForExtension(extension, strip, lx::ProcessEnvironment());
}

} // namespace platform
