// Where a bare new file name goes: the XDG documents folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/configuration/documents_folder.h"
#include "support/temp_dir.h"

namespace {

class DocumentsFolder : public testing::Test {
protected:
  DocumentsFolder() { std::filesystem::create_directories(home + "/.config"); }
  void WriteUserDirs(const std::string& text) {
    std::ofstream(home + "/.config/user-dirs.dirs") << text;
  }
  testing_support::TempDir tmp;
  const std::string home = tmp.Path().string() + "/home";
  lx::Environment env{{"HOME", home}};
};

TEST_F(DocumentsFolder, FollowsTheEnvironmentThenUserDirsThenDocumentsThenHome) {
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home);
  std::filesystem::create_directories(home + "/Documents");
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home + "/Documents");

  WriteUserDirs("# written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n");
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home + "/Dokumente");
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"/srv/papers/\"\n");
  EXPECT_EQ(app::configuration::DocumentsFolder(env), "/srv/papers");
  // Neither "$HOME/..." nor absolute: not a folder the file may name.
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"papers\"\n");
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home + "/Documents");

  env["XDG_DOCUMENTS_DIR"] = "$HOME/FromEnv";
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home + "/FromEnv");
}

TEST_F(DocumentsFolder, ReadsUserDirsFromXdgConfigHome) {
  const std::string config = tmp.Path().string() + "/config";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\n");
  env["XDG_CONFIG_HOME"] = config;
  EXPECT_EQ(app::configuration::DocumentsFolder(env), home + "/Docs");
}

} // namespace
