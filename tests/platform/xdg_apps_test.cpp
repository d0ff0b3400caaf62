// The default application for a file type, from a made-up XDG tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "lx/safe_file.h"
#include "platform/xdg_apps.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

class XdgApps : public testing::Test {
protected:
  void SetUp() override {
    env = {{"HOME", (root / "home").string()},
           {"XDG_CONFIG_DIRS", (root / "etc").string()},
           {"XDG_DATA_DIRS", (root / "share1").string() + ":" + (root / "share2").string()},
           {"PATH", (root / "bin").string()}};
  }
  void Put(const fs::path& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    lx::WriteFileAtomically((root / rel).string(), text);
  }
  void App(const fs::path& rel, const std::string& exec, const std::string& extra = "") {
    Put(rel, "[Desktop Entry]\nType=Application\nName=X\n" + extra + "Exec=" + exec + "\n");
  }
  testing_support::TempDir tmp;
  fs::path root = tmp.Path();
  lx::Environment env;
};

TEST_F(XdgApps, UserChoiceComesFirst) {
  App("share2/applications/firefox.desktop", "/usr/lib/firefox/firefox %u");
  App("share1/applications/chromium.desktop", "/usr/bin/chromium %U");
  Put("share2/applications/mimeapps.list", "[Default Applications]\ntext/html=chromium.desktop;\n");
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "/usr/bin/chromium");
  Put("home/.config/mimeapps.list",
      "[Added Associations]\ntext/html=chromium.desktop\n"
      "[Default Applications]\nTEXT/HTML=missing.desktop;firefox.desktop;\n");
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "/usr/lib/firefox/firefox");
  EXPECT_EQ(platform::ProgramForExtension(".html", false, env), "/usr/lib/firefox/firefox %u");
  // The desktop's own list comes before the common one.
  env["XDG_CURRENT_DESKTOP"] = "ubuntu:GNOME";
  Put("etc/gnome-mimeapps.list", "[Default Applications]\ntext/html=chromium.desktop\n");
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "/usr/lib/firefox/firefox");
  fs::remove(root / "home/.config/mimeapps.list");
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "/usr/bin/chromium");
}

TEST_F(XdgApps, DesktopEntriesInSubfoldersHiddenEntriesAndPath) {
  App("home/.local/share/applications/web/browser.desktop", "browser --new-window %U");
  Put("bin/browser", "#!/bin/sh\n");
  fs::permissions(root / "bin/browser", fs::perms::owner_all);
  Put("share1/applications/mimeapps.list",
      "[Default Applications]\ntext/html=web-browser.desktop\n");
  EXPECT_EQ(platform::ProgramForExtension(".htm", true, env), (root / "bin/browser").string());
  // A hidden entry in the user's folder hides the system's one of the same name.
  App("home/.local/share/applications/web-browser.desktop", "other", "Hidden=true\n");
  EXPECT_EQ(platform::ProgramForExtension(".htm", true, env), "");
}

TEST_F(XdgApps, NothingFound) {
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "");
  EXPECT_EQ(platform::ProgramForExtension(".nosuch", true, env), "");
  Put("share1/applications/mimeapps.list", "[Default Applications]\ntext/html=gone.desktop\n");
  EXPECT_EQ(platform::ProgramForExtension(".html", true, env), "");
}

TEST_F(XdgApps, MimeTypesFromTheDatabase) {
  Put("share1/mime/globs2", "# comment\n50:text/x-a:*.abc\n60:text/x-b:*.abc\n"
                            "50:text/x-c:*.C:cs\n");
  EXPECT_EQ(platform::MimeTypeForExtension(".abc", env), "text/x-b");
  EXPECT_EQ(platform::MimeTypeForExtension(".ABC", env), "text/x-b");
  EXPECT_EQ(platform::MimeTypeForExtension(".C", env), "text/x-c");
  EXPECT_EQ(platform::MimeTypeForExtension(".c", env), "");
  EXPECT_EQ(platform::MimeTypeForExtension(".HTML", env), "text/html");
}

TEST(ExecLine, FieldCodesQuotingAndTheProgram) {
  struct Case {
    const char* exec;
    const char* program;
  } cases[] = {
      {"/usr/bin/firefox %u", "/usr/bin/firefox"},
      {"firefox", "firefox"},
      {"\"/opt/My Browser/run\" %U", "/opt/My Browser/run"},
      {"/opt/My\\sBrowser/run %f", ""}, // "\\s" is a blank that still separates arguments
      {"\"/opt/a\\\"b\" %F", "/opt/a\"b"},
      {"chromium --incognito %U", "chromium"},
      {"browser %i %c %k --x", "browser"},
      {"env BAMF_DESKTOP_FILE_HINT=/x.desktop /snap/bin/firefox %u", "/snap/bin/firefox"},
      {"/usr/bin/env A=1 B=2 web %u", "web"},
      {"flatpak run --branch=stable org.mozilla.firefox @@u %u @@", ""},
      {"browser --profile /home/u/p %u", ""},
      {"", ""},
      {"%u", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ExecProgram(c.exec), c.program) << c.exec;
  EXPECT_EQ(platform::ExecArguments("a --url=%u 100%% \"\""),
            (std::vector<std::string>{"a", "--url=", "100%", ""}));
}
