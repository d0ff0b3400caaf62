// Quote stripping, folder names, filter entries, prefix and suffix tests and text checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lx/ansi_case.h"
#include "lx/strings.h"

TEST(StripQuotes, RemovesOnlyAMatchingPair) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {{"\"abc\"", "abc"},
               {"'abc'", "abc"},
               {"\"abc", "\"abc"},
               {"'abc\"", "'abc\""},
               {"abc\"", "abc\""},
               {"\"", ""},
               {"'", ""},
               {"\"\"", ""},
               {"''", ""},
               {"\"'\"", "'"},
               {"\"a\"b\"", "a\"b"},
               {"", ""},
               {"abc", "abc"},
               {" \"abc\"", " \"abc\""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::StripQuotes(c.text), c.result) << c.text;
}

TEST(IncludeTrailingSeparator, EndsNonEmptyFoldersInASlash) {
  struct Case {
    const char* folder;
    const char* result;
  } cases[] = {{"/home/user", "/home/user/"},
               {"/home/user/", "/home/user/"},
               {"\"/home/my files\"", "/home/my files/"},
               {"'/tmp'", "/tmp/"},
               {"/", "/"},
               {"", ""},
               {"\"\"", ""},
               {"dir\\", "dir\\/"}}; // a backslash is part of a Linux name
  for (const auto& c : cases)
    EXPECT_EQ(lx::IncludeTrailingSeparator(c.folder), c.result);
}

TEST(MakeFilterEntry, BuildsDescriptionAndPattern) {
  struct Case {
    const char* description;
    const char* extension;
    const char* entry;
  } cases[] = {{"Text files", ".txt", "Text files (*.txt)|*.txt"},
               {"CSV files", ".csv", "CSV files (*.csv)|*.csv"},
               {"All files", "*.*", "All files (*.*)|*.*"},
               {"Backups", "*.ack.bak", "Backups (*.ack.bak)|*.ack.bak"}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::MakeFilterEntry(c.description, c.extension), c.entry);
}

TEST(AnsiCase, LowersWindows1252Capitals) {
  EXPECT_EQ(lx::AnsiLowerCase("ABC xyz 09 @[`{"), "abc xyz 09 @[`{");
  EXPECT_EQ(lx::AnsiLowerCase("\xC0\xC9\xD6\xD8\xDE"), "\xE0\xE9\xF6\xF8\xFE");
  EXPECT_EQ(lx::AnsiLowerCase("\x8A\x8C\x8E\x9F"), "\x9A\x9C\x9E\xFF");
  // The multiplication sign, sharp s and the lower-case letters stay.
  EXPECT_EQ(lx::AnsiLowerCase("\xD7\xDF\xE0\xFF\x9A"), "\xD7\xDF\xE0\xFF\x9A");
}

TEST(PrefixAndSuffix, CompareWithAndWithoutCase) {
  struct Case {
    const char* text;
    const char* affix;
    bool caseSensitive, starts, ends;
  } cases[] = {
      {"Password.ack", "pass", false, true, false},
      {"Password.ack", "pass", true, false, false},
      {"Password.ack", "Pass", true, true, false},
      {"Password.ACK", ".ack", false, false, true},
      {"Password.ACK", ".ack", true, false, false},
      {"abc", "abc", true, true, true},
      {"abc", "", true, true, true},
      {"ab", "abc", false, false, false},
      {"", "", false, true, true},
      // Accented capitals fold at the start, but only A to Z fold at the end.
      {"\xC9t\xC9", "\xE9t\xE9", false, true, false},
      {"\x8A\xC9", "\x9A\xE9", false, true, false},
      {"x\xD7", "x\xF7", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lx::StartsWithText(c.text, c.affix, c.caseSensitive), c.starts)
        << c.text << " / " << c.affix;
    EXPECT_EQ(lx::EndsWithText(c.text, c.affix, c.caseSensitive), c.ends)
        << c.text << " / " << c.affix;
  }
}

TEST(LastCharPos, CountsFromOne) {
  EXPECT_EQ(lx::LastCharPos('/', "/home/user/file"), 11u);
  EXPECT_EQ(lx::LastCharPos('/', "/"), 1u);
  EXPECT_EQ(lx::LastCharPos('/', "file"), 0u);
  EXPECT_EQ(lx::LastCharPos('/', ""), 0u);
  EXPECT_EQ(lx::LastCharPos('e', "file"), 4u);
}

TEST(NumberTexts, IntegerAndHexShapes) {
  struct Case {
    const char* text;
    bool integer, hex;
  } cases[] = {{"0", true, false},    {"12", true, false},   {"-7", true, false},
               {"-", false, false},   {"", false, false},    {"+5", false, false},
               {"1-", false, false},  {"--1", false, false}, {" 1", false, false},
               {"1.5", false, false}, {"$1F", false, true},  {"$0", false, true},
               {"$", false, false},   {"$1f", false, false}, {"$G", false, false},
               {"1F", false, false},  {"$-1", false, false}, {"$ABCDEF0123456789", false, true},
               {"\xB2", false, false}}; // superscript two is no digit
  for (const auto& c : cases) {
    EXPECT_EQ(lx::IsIntegerText(c.text), c.integer) << c.text;
    EXPECT_EQ(lx::IsHexText(c.text), c.hex) << c.text;
  }
}

TEST(ListItemOr, FallsBackOutsideTheList) {
  std::vector<std::string> list{"zero", "one"};
  EXPECT_EQ(lx::ListItemOr(list, 0, "none"), "zero");
  EXPECT_EQ(lx::ListItemOr(list, 1, "none"), "one");
  EXPECT_EQ(lx::ListItemOr(list, 2, "none"), "none");
  EXPECT_EQ(lx::ListItemOr(list, -1, "none"), "none");
  EXPECT_EQ(lx::ListItemOr({}, 0, ""), "");
}
