// Font descriptions: style letters, the description text, the settings keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "lx/font_attributes.h"
#include "lx/inifile.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(FontAttributes, StyleLetters) {
  EXPECT_EQ(lx::FontStyleToText({}), "");
  EXPECT_EQ(lx::FontStyleToText({true, true, true, true}), "BIUS");
  EXPECT_EQ(lx::FontStyleToText({false, true, false, true}), "IS");
  EXPECT_EQ(lx::TextToFontStyle("SxB"), (lx::TFontStyles{true, false, false, true}));
  EXPECT_EQ(lx::TextToFontStyle("biu"), lx::TFontStyles{}); // letter case counts
  EXPECT_EQ(lx::TextToFontStyle("UIUI"), (lx::TFontStyles{false, true, true, false}));
}

TEST(FontAttributes, Description) {
  lx::TlxFontAttributes a = lx::DefaultFontAttributes();
  EXPECT_EQ(lx::FontAttributesDescription(a), "MS Sans Serif 8 pt ");
  a.Name = "Courier New";
  a.Size = 10;
  a.Style = {true, false, true, true};
  EXPECT_EQ(lx::FontAttributesDescription(a), "Courier New 10 pt Bold Underline Strikeout");
}

TEST(FontAttributes, WrittenAndReadBack) {
  testing_support::TempDir tmp;
  std::string path = tmp.File("font.ini");
  lx::TIniFile ini(path);
  lx::TlxFontAttributes a = lx::DefaultFontAttributes();
  lx::WriteFontAttributes(ini, "MainFont", "", a);
  EXPECT_EQ(ini.Text(), "[MainFont]\r\nBGColor=-16777211\r\nColor=-16777208\r\nCharset=1\r\n"
                        "Pitch=0\r\nSize=8\r\nName=MS Sans Serif\r\nStyle=\r\n");
  a.Name = "DejaVu Sans";
  a.Size = 12;
  a.Color = 0x0000FF;
  a.BGColor = 0xFFFFFF;
  a.Pitch = lx::fpFixed;
  a.Charset = 0;
  a.Style.Italic = true;
  lx::WriteFontAttributes(ini, "Fonts", "Memo", a);
  EXPECT_EQ(lx::ReadFontAttributes(ini, "Fonts", "Memo", lx::DefaultFontAttributes()), a);
  EXPECT_EQ(ini.ReadString("Fonts", "MemoStyle", ""), "I");
  // Absent keys take the given defaults.
  EXPECT_EQ(lx::ReadFontAttributes(ini, "Fonts", "Other", a), a);
  EXPECT_FALSE(fs::exists(path));
}
