// The main window reads the options when it is made and writes them when it is closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "lx/inifile.h"
#include "lx/safe_file.h"
#include "support/qt_app.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"

namespace fs = std::filesystem;

class MainWindowOptions : public testing::Test {
protected:
  void SetUp() override {
    testing_support::EnsureApp();
    files = {dir.string() + "/", (dir / "tallowin.ini").string(), (dir / "tallowin.mru").string()};
  }
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
  app::configuration::ProgramFiles files;
  testing_support::ScriptedAsk ask;
};

TEST_F(MainWindowOptions, FirstCloseWritesACompleteOptionsFile) {
  {
    ui::TForm_Main window(files, &ask);
    window.show();
    EXPECT_FALSE(fs::exists(files.OptionsFileName));
    window.close();
  }
  EXPECT_TRUE(ask.shown.empty());
  lx::TIniFile ini(files.OptionsFileName);
  auto keys = ini.ReadSection("TallowinOptions");
  ASSERT_EQ(keys.size(), 69u);
  EXPECT_EQ(keys.front(), "AsterisksInPasswordField");
  EXPECT_EQ(keys.back(), "SendUserPassShowErrors");
  EXPECT_EQ(ini.ReadString("FindOptions", "LookIn", ""), "oooo");
  for (const char* font : {"MainFont", "MemoFont"}) {
    EXPECT_EQ(ini.ReadString(font, "Name", ""), "MS Sans Serif");
    EXPECT_EQ(ini.ReadString(font, "Size", ""), "8");
    EXPECT_TRUE(ini.ValueExists(font, "Style"));
    EXPECT_EQ(ini.ReadString(font, "BGColor", ""), "-16777211");
  }
}

TEST_F(MainWindowOptions, OptionsComeFromTheFileAndGoBackOnClose) {
  lx::WriteFileAtomically(files.OptionsFileName, "[TallowinOptions]\nSortOrder=3\n");
  ui::TForm_Main window(files, &ask);
  EXPECT_EQ(window.Options().Options.SortOrder, 3);
  window.Options().Options.KeepOnTop = true;
  window.close();
  EXPECT_TRUE(lx::TIniFile(files.OptionsFileName).ReadBool("TallowinOptions", "KeepOnTop", false));
}

TEST_F(MainWindowOptions, AFailedSaveIsReported) {
  files.OptionsFileName = (dir / "missing" / "tallowin.ini").string();
  ui::TForm_Main window(files, &ask);
  window.show();
  window.close();
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "Unable to write to " + files.OptionsFileName);
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
}
