// Profile files: reading with defaults, writing in place, keeping what is not touched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "lx/error.h"
#include "lx/inifile.h"
#include "lx/safe_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// Each test gets its own temporary folder; SetUp only forms the path, so test.ini does not exist
// until a test writes it.
class IniFile : public testing::Test {
protected:
  void SetUp() override { path = (dir / "test.ini").string(); }
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
  std::string path;
};

TEST_F(IniFile, ReadsWithDefaultsAndWithoutRegardToCase) {
  lx::WriteFileAtomically(path, "; comment=1\r\n"
                                "[Main]\r\n"
                                "  Name = some value  \r\n"
                                "Number=42\r\n"
                                "Hex=$1F\r\n"
                                "Flag=7\r\n"
                                "Bad=12a\r\n"
                                "noequals\r\n"
                                "[main]\r\n"
                                "Later=x\r\n");
  lx::TIniFile ini(path);
  EXPECT_TRUE(ini.FileExists());
  // Section and key match without regard to case, and the blanks around the key and the value are
  // dropped: "  Name = some value  " reads as "some value".
  EXPECT_EQ(ini.ReadString("MAIN", "name", "d"), "some value");
  EXPECT_EQ(ini.ReadString("Main", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Other", "Name", "d"), "d");
  // The first section of a name counts.
  EXPECT_EQ(ini.ReadString("Main", "Later", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("Main", "Number", 0), 42);
  // A leading $ marks hex, so $1F is 31; "12a" is not a whole number and yields the default 5.
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "Bad", 5), 5);
  // Flag=7 reads as true; Bad and Name hold no integer, so both give back their default.
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Bad", false));
  EXPECT_TRUE(ini.ReadBool("Main", "Name", true));
  EXPECT_TRUE(ini.SectionExists("MAIN"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_TRUE(ini.ValueExists("main", "NUMBER"));
  // A line without an equals sign names no key.
  EXPECT_FALSE(ini.ValueExists("main", "noequals"));
  // Keys come in file order from the first [Main] only, leaving out Later and noequals, while
  // ReadSections lists both spellings of the section.
  EXPECT_EQ(ini.ReadSection("Main"),
            (std::vector<std::string>{"Name", "Number", "Hex", "Flag", "Bad"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "main"}));
}

// An empty optional means the text is rejected: decimal must fit a signed 32-bit int, hex takes $
// or 0x and wraps past 7FFFFFFF ($FFFFFFFF is -1), a sign may precede either form, and no blank,
// fraction or bare prefix is accepted.
TEST(ProfileInteger, Forms) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"-17", -17},
      {"+8", 8},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$10", 16},
      {"$ff", 255},
      {"0x7F", 127},
      {"0X7f", 127},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {" 5", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::ParseProfileInteger(c.text), c.value) << c.text;
}

TEST_F(IniFile, LongValuesAreReadUpTo2047Characters) {
  lx::TIniFile ini(path);
  // 3000 characters are written and a read returns 2047 of them.
  ini.WriteString("S", "Long", std::string(3000, 'a'));
  EXPECT_EQ(ini.ReadString("S", "Long", "").size(), 2047u);
}

TEST_F(IniFile, VerbatimReadsKeepTheBlanksAroundAValue) {
  lx::WriteFileAtomically(path, "[S]\r\n"
                                "Pattern=abc \r\n"
                                "  Spaced =  two words\t\r\n"
                                "Empty=\r\n"
                                "Blank= \r\n"
                                "Equals=a=b \r\n");
  lx::TIniFile ini(path);
  struct Case {
    const char* key;
    const char* verbatim;
    const char* trimmed;
  } cases[] = {
      {"Pattern", "abc ", "abc"}, {"spaced", "  two words\t", "two words"},
      {"Empty", "", ""},          {"Blank", " ", ""},
      {"Equals", "a=b ", "a=b"},  {"Missing", "def", "def"},
  };
  for (const auto& c : cases) {
    // ReadVerbatim keeps the blanks and tabs that ReadString trims; both give the default only for
    // a missing key, not for an empty or blank value.
    EXPECT_EQ(ini.ReadVerbatim("s", c.key, "def"), c.verbatim) << c.key;
    EXPECT_EQ(ini.ReadString("s", c.key, "def"), c.trimmed) << c.key;
  }
  // What is written is read back as it was, up to the length limit.
  ini.WriteString("S", "Written", " x ");
  EXPECT_EQ(ini.ReadVerbatim("S", "Written", ""), " x ");
  ini.WriteString("S", "Long", " " + std::string(3000, 'a'));
  // The leading blank counts toward the limit: 1 plus 2046 makes the 2047 characters.
  EXPECT_EQ(ini.ReadVerbatim("S", "Long", ""), " " + std::string(2046, 'a'));
}

// Writes stay in memory until UpdateFile, and UpdateFile with nothing pending does not create the
// file.
TEST_F(IniFile, MissingFileIsCreatedOnlyByUpdateFile) {
  lx::TIniFile ini(path);
  EXPECT_FALSE(ini.FileExists());
  ini.UpdateFile(); // nothing pending
  EXPECT_FALSE(fs::exists(path));
  ini.WriteString("First", "A", "1");
  ini.WriteInteger("First", "B", -5);
  ini.WriteBool("Second", "C", true);
  ini.WriteBool("First", "D", false);
  EXPECT_FALSE(fs::exists(path));
  ini.UpdateFile();
  EXPECT_TRUE(ini.FileExists());
  // A new file gets CRLF line ends and a blank line between sections; D joins [First] after B
  // although [Second] was written in between, and bools are stored as 1 and 0.
  EXPECT_EQ(lx::ReadWholeFile(path), "[First]\r\nA=1\r\nB=-5\r\nD=0\r\n\r\n[Second]\r\nC=1\r\n");
}

TEST_F(IniFile, WritingKeepsEverythingElse) {
  const std::string original = "# written by hand\n"
                               "[Keep]\n"
                               "x = 1\n"
                               "; note inside\n"
                               "\n"
                               "[Opts]\n"
                               "A=old\n"
                               "; trailing comment\n"
                               "\n"
                               "[Unknown]\n"
                               "Z=9\n";
  lx::WriteFileAtomically(path, original);
  lx::TIniFile ini(path);
  // The existing A line is rewritten in place with the key spelled as given, so it becomes a=new.
  ini.WriteString("opts", "a", "new");
  ini.WriteString("Opts", "B", "added");
  ini.WriteString("New", "K", "v");
  ini.UpdateFile();
  // The file's LF line ends are kept; the new key follows the section's last line.
  EXPECT_EQ(lx::ReadWholeFile(path), "# written by hand\n"
                                     "[Keep]\n"
                                     "x = 1\n"
                                     "; note inside\n"
                                     "\n"
                                     "[Opts]\n"
                                     "a=new\n"
                                     "; trailing comment\n"
                                     "B=added\n"
                                     "\n"
                                     "[Unknown]\n"
                                     "Z=9\n"
                                     "\n"
                                     "[New]\n"
                                     "K=v\n");
  lx::TIniFile again(path);
  EXPECT_EQ(again.ReadString("OPTS", "A", ""), "new");
  EXPECT_EQ(again.ReadString("Keep", "X", ""), "1");
}

TEST_F(IniFile, EraseSectionAndDeleteKey) {
  lx::WriteFileAtomically(path, "[A]\r\nk=1\r\n; c\r\n[B]\r\nk=2\r\nj=3\r\n[a]\r\nk=4\r\n");
  lx::TIniFile ini(path);
  // Every section of that name goes regardless of case, both [A] with its comment and [a];
  // deleting a missing key changes nothing.
  ini.EraseSection("a");
  ini.DeleteKey("B", "K");
  ini.DeleteKey("B", "missing");
  ini.UpdateFile();
  EXPECT_EQ(lx::ReadWholeFile(path), "[B]\r\nj=3\r\n");
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST_F(IniFile, ALineBreakCannotSmuggleInAKey) {
  lx::TIniFile ini(path);
  // The value is cut at its first line break, so the rest cannot start a section or a key of its
  // own.
  ini.WriteString("S", "Path", "/tmp/a\n[S]\nEvil=1");
  EXPECT_EQ(ini.ReadString("S", "Path", ""), "/tmp/a");
  EXPECT_FALSE(ini.ValueExists("S", "Evil"));
}

TEST_F(IniFile, FailedWriteKeepsThePreviousFile) {
  lx::WriteFileAtomically(path, "[S]\r\nA=1\r\n");
  lx::TIniFile ini(path);
  ini.WriteString("S", "A", "2");
  try {
    // While this limit of 4 is in force, UpdateFile cannot write the whole file and throws.
    testing_support::FileSizeLimit full(4);
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const lx::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  // The old file is untouched and Modified() stays true, so the change still counts as pending.
  EXPECT_EQ(lx::ReadWholeFile(path), "[S]\r\nA=1\r\n");
  EXPECT_TRUE(ini.Modified());
}

TEST_F(IniFile, WritingIntoAMissingFolderFails) {
  // The constructor accepts a path whose folder is missing; the error comes only when UpdateFile
  // writes.
  lx::TIniFile ini((dir / "none" / "x.ini").string());
  ini.WriteBool("S", "A", true);
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const lx::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "none" / "x.ini").string());
  }
}

TEST_F(IniFile, AFolderOrAFifoInPlaceOfTheFileIsReported) {
  fs::create_directories(dir / "sub.ini");
  const std::string fifo = (dir / "fifo.ini").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, reason;
  };
  for (const Case& c :
       {Case{(dir / "sub.ini").string(), "Is a directory"}, Case{fifo, "Not a regular file"}}) {
    SCOPED_TRACE(c.path);
    // A FIFO without a writer would block a plain read for ever.
    try {
      // The constructor reads the file at once, so the refusal is thrown here, with the reason
      // after the path.
      lx::TIniFile ini(c.path);
      FAIL() << "no error";
    } catch (const lx::Error& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to read " + c.path + ": " + c.reason);
    }
  }
  // The FIFO is left in place.
  EXPECT_TRUE(fs::is_fifo(fifo));
}
