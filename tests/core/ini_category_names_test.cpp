// Standard category names in the options file, through the table's installation and saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/category_table.h"
#include "core/ini_category_names.h"
#include "lx/error.h"
#include "lx/safe_file.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory, the options file path inside it and a ScriptedAsk
// that records messages.
class IniCategoryNames : public testing::Test {
protected:
  // dir is set by member initialisation before SetUp runs.
  void SetUp() override { ini = (dir / "tallowin.ini").string(); }
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
  std::string ini;
  testing_support::ScriptedAsk ask;
};

TEST_F(IniCategoryNames, WithoutAnOptionsFileTheFactoryNames) {
  tw::TIniCategoryNameStore store(ini);
  tw::TCategoryTable table;
  table.SetCategoryName(0, "changed");
  EXPECT_TRUE(table.InstallStandardCategories(&store, ask));
  EXPECT_EQ(table.Names(), tw::FactoryCategoryNames());
  // A missing options file gives the factory names, installation succeeds, and reading creates no
  // file.
  EXPECT_FALSE(fs::exists(ini)); // reading writes nothing
}

TEST_F(IniCategoryNames, OnlyTheKeysPresentChangeTheirEntries) {
  // Section and key names match regardless of case; keys in other sections and Category31 change
  // nothing, and an empty value replaces the name.
  lx::WriteFileAtomically(ini, "[TallowinOptions]\r\nCategory1=not here\r\n"
                               "[categories]\r\ncategory3=Banking\r\nCategory31=ignored\r\n"
                               "Category5=\r\n");
  tw::TIniCategoryNameStore store(ini);
  tw::TCategoryTable table;
  EXPECT_TRUE(table.InstallStandardCategories(&store, ask));
  for (int i = 0; i < tw::kCategoryCount; ++i) {
    const lx::AnsiString expected = i == 2   ? "Banking"
                                    : i == 4 ? ""
                                             : "Category " + lx::Ansi(std::to_string(i + 1));
    EXPECT_EQ(table.CategoryName(i), expected) << i;
  }
}

TEST_F(IniCategoryNames, SavedNamesAreReadBackAndOtherSectionsKept) {
  lx::WriteFileAtomically(ini, "[TallowinOptions]\r\nAutoSave=1\r\n");
  tw::TIniCategoryNameStore store(ini);
  tw::TCategoryTable table;
  table.SetCategoryName(0, "Mail");
  table.SetCategoryName(29, "Last \xE9");
  table.SaveStandardNames(store);
  const std::string text = lx::ReadWholeFile(ini);
  // rfind with position 0 tests for a prefix: the existing section stays first, then a blank line,
  // then [Categories] with its keys in order.
  EXPECT_EQ(text.rfind("[TallowinOptions]\r\nAutoSave=1\r\n\r\n[Categories]\r\nCategory1=Mail\r\n"
                       "Category2=Category 2\r\n",
                       0),
            0u);
  EXPECT_NE(text.find("Category30=Last \xE9\r\n"), std::string::npos);

  tw::TCategoryTable other;
  other.InstallStandardCategories(&store, ask);
  EXPECT_EQ(other.Names(), table.Names());
}

// A directory as the path makes reading fail, and the system's message is appended to the shown
// error.
TEST_F(IniCategoryNames, AnUnreadableFileIsReportedAndAFailedSaveThrows) {
  const std::string folder = (dir / "sub.ini").string();
  fs::create_directories(folder);
  tw::TIniCategoryNameStore unreadable(folder);
  tw::TCategoryTable table;
  EXPECT_FALSE(table.InstallStandardCategories(&unreadable, ask));
  EXPECT_EQ(table.CategorySource(), tw::TCategorySource::Failed);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "Error loading standard category icons from internal resource: "
                             "Unable to read " +
                                 folder + ": Is a directory");

  // A missing parent directory makes saving throw, with a message that starts with the write
  // failure and the path.
  tw::TIniCategoryNameStore nowhere((dir / "missing" / "tallowin.ini").string());
  try {
    table.SaveStandardNames(nowhere);
    ADD_FAILURE() << "saved";
  } catch (const lx::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Unable to write to " + (dir / "missing" / "tallowin.ini").string(), 0),
              0u)
        << e.what();
  }
}
