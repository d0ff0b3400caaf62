// The layer rule: each source folder includes only the folders below it, and Qt and X11 appear
// only in the platform services, the widgets and the entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kLogic = {"lx",    "core",        "passfile", "exchange",
                                      "tools", "integration", "app"};

std::set<std::string> With(std::set<std::string> base, std::initializer_list<const char*> more) {
  base.insert(more.begin(), more.end());
  return base;
}

// The folders each folder may include.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"lx", {"lx"}},
      {"core", {"lx", "core"}},
      {"passfile", {"lx", "core", "passfile"}},
      {"exchange", {"lx", "core", "passfile", "exchange"}},
      {"tools", {"lx", "core", "passfile", "tools"}},
      {"integration", {"lx", "core", "passfile", "integration"}},
      {"app", kLogic},
      {"platform", With(kLogic, {"platform"})},
      {"ui", With(kLogic, {"platform", "ui"})},
      {"cli", With(kLogic, {"cli"})},
      // The entry points, directly in src/.
      {"", With(kLogic, {"platform", "ui", "cli"})},
  };
  return allowed;
}

bool MaySeeQt(const std::string& folder) {
  return folder == "platform" || folder == "ui" || folder == "";
}

bool IsQtOrX11(const std::string& header) {
  static const std::regex qt(R"(^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|X11/.*|xcb/.*|xkbcommon/.*)$)");
  return std::regex_match(header, qt);
}

// What is wrong with one include line of a file in `folder`; empty when it is allowed.
std::string Problem(const std::string& folder, const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::smatch m;
  if (!std::regex_search(line, m, include)) return {};
  const std::string header = m[2];
  if (m[1] == "<") {
    if (IsQtOrX11(header) && !MaySeeQt(folder)) return "Qt or X11 outside platform and ui";
    return {};
  }
  auto slash = header.find('/');
  if (slash == std::string::npos || header.find("..") != std::string::npos)
    return "an include without its folder";
  const std::string target = header.substr(0, slash);
  auto it = Allowed().find(folder);
  if (it == Allowed().end()) return "a folder the layer rule does not know";
  if (!it->second.count(target)) return "an include of " + target + "/ from a lower layer";
  return {};
}

std::vector<std::string> Violations(const fs::path& src) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    const fs::path rel = fs::relative(entry.path(), src);
    const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "";
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::string why = Problem(folder, line); !why.empty())
        found.push_back(rel.string() + ":" + std::to_string(n) + ": " + why + ": " + line);
  }
  return found;
}

} // namespace

TEST(LayerRule, EverySourceFileIncludesOnlyWhatItsLayerMayUse) {
  const fs::path src = fs::path(TALLOWIN_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "lx"));
  for (const std::string& v : Violations(src))
    ADD_FAILURE() << v;
}

TEST(LayerRule, JudgesIncludeLines) {
  struct Case {
    const char* folder;
    const char* line;
    bool allowed;
  };
  const Case cases[] = {
      {"core", R"(#include "lx/strings.h")", true},
      {"core", R"(#include "app/configuration/options.h")", false},
      {"passfile", R"(#include "exchange/import_options.h")", false},
      {"app", R"(#include "integration/integration_registrar.h")", true},
      {"app", R"(#include "platform/qt_text.h")", false},
      {"app", "#include <QString>", false},
      {"core", "#include <X11/Xlib.h>", false},
      {"lx", "#include <QtCore/QString>", false},
      {"cli", R"(#include "ui/main_window.h")", false},
      {"cli", "#include <QLocale>", false},
      {"platform", "#include <X11/extensions/XTest.h>", true},
      {"ui", R"(#include "platform/qt_ask.h")", true},
      {"", "#include <QApplication>", true},
      {"lx", "#include <queue>", true},
      {"lx", R"(  #  include "strings.h")", false},
      {"tools", R"(#include "../app/configuration/options.h")", false},
      // A sub-folder of a layer belongs to its layer.
      {"app", R"(#include "app/documents/document_session.h")", true},
      {"ui", R"(#include "app/main_window/main_controller.h")", true},
      {"integration", R"(#include "app/documents/merge.h")", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Problem(c.folder, c.line).empty(), c.allowed) << c.folder << ": " << c.line;
  EXPECT_EQ(Problem("exchange", R"(#include "app/documents/merge.h")"),
            "an include of app/ from a lower layer");
}
