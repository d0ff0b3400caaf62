// Objects keeping their values in one settings section.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "lx/ini_store.h"
#include "lx/inifile.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Writes A as a string and B as an integer under whatever section it is given; ReadValues falls
// back to the values the fields start with, so a missing key leaves a fresh object unchanged.
class Pair : public lx::TCustomIniStoreObject {
public:
  std::string A = "a";
  int B = 1;
  bool WriteValues(lx::TIniFile& ini, std::string_view section) override {
    ini.WriteString(section, "A", A);
    ini.WriteInteger(section, "B", B);
    return true;
  }
  bool ReadValues(const lx::TIniFile& ini, std::string_view section) override {
    A = ini.ReadString(section, "A", "a");
    B = ini.ReadInteger(section, "B", 1);
    return true;
  }
};
} // namespace

TEST(IniStore, SavesIntoAFreshSectionAndLoadsBack) {
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
  std::string path = (dir / "x.ini").string();

  Pair p;
  // There is no file yet, so loading fails; a null profile is refused by both save and load.
  EXPECT_FALSE(p.LoadFromFile(path, "S"));
  EXPECT_FALSE(p.SaveToIni(nullptr, "S"));
  EXPECT_FALSE(p.LoadFromIni(nullptr, "S"));

  lx::WriteFileAtomically(path, "[S]\r\nOld=1\r\n[T]\r\nK=v\r\n");
  p.A = "x";
  p.B = 7;
  // Section names compare without case, so saving under "s" removes the old [S] along with its Old
  // key and appends [s] after [T].
  EXPECT_TRUE(p.SaveToFile(path, "s"));
  // The section is erased and written anew at the end.
  EXPECT_EQ(lx::ReadWholeFile(path), "[T]\r\nK=v\r\n\r\n[s]\r\nA=x\r\nB=7\r\n");

  Pair q;
  EXPECT_FALSE(q.LoadFromFile(path, "Missing"));
  EXPECT_EQ(q.A, "a");
  EXPECT_TRUE(q.LoadFromFile(path, "S"));
  EXPECT_EQ(q.A, "x");
  EXPECT_EQ(q.B, 7);
  fs::remove_all(dir);
}
