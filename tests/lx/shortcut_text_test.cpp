// Shortcut text both ways.
#include <gtest/gtest.h>

#include "lx/shortcut_text.h"

// As the cases show, the low byte is the key and the high bits are the modifiers: 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt. A key without a name prints as Key and its hex code, and a code with no
// named key prints empty.
TEST(ShortcutText, ToText) {
  struct Case {
    lx::TShortCut shortcut;
    const char* text;
  } cases[] = {
      {0x6075, "Shift+Ctrl+F6"},
      {0xA075, "Shift+Alt+F6"},
      {0xC075, "Ctrl+Alt+F6"},
      {0xE041, "Shift+Ctrl+Alt+A"},
      {0x0031, "1"},
      {0x0061, "1"}, // keypad digit
      {0x4008, "Ctrl+BkSp"},
      {0x0009, "Tab"},
      {0x000D, "Enter"},
      {0x001B, "Esc"},
      {0x0020, "Space"},
      {0x0021, "PgUp"},
      {0x0022, "PgDn"},
      {0x0023, "End"},
      {0x0024, "Home"},
      {0x0025, "Left"},
      {0x0026, "Up"},
      {0x0027, "Right"},
      {0x0028, "Down"},
      {0x002D, "Ins"},
      {0x002E, "Del"},
      {0x0070, "F1"},
      {0x0087, "F24"},
      {0x406B, "Ctrl+Num +"},
      {0x00E9, "Key E9"},
      {0, ""},
      {0x6000, ""}, // modifiers without a key
      {0x4007, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::ShortCutToText(c.shortcut), c.text) << c.shortcut;
}

// Names match without regard to case, and ^ adds Ctrl wherever it stands; a bare modifier name
// gives that key's own code, and an unknown or incomplete name gives 0.
TEST(ShortcutText, FromText) {
  struct Case {
    const char* text;
    lx::TShortCut shortcut;
  } cases[] = {
      {"Shift+Ctrl+F6", 0x6075},
      {"ctrl+SHIFT+f6", 0x6075},
      {"^Alt+F6", 0xC075},
      {"Alt+^x", 0xC058},
      {"Shift+Alt+F6", 0xA075},
      {"1", 0x0031}, // the digit row, not the keypad: lowest matching code
      {"Ctrl+Num +", 0x406B},
      {"key e9", 0x00E9},
      {"Shift", 0x0010},
      {"", 0},
      {"Shift+", 0},
      {"Ctrl+Nothing", 0},
      {"F25", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::TextToShortCut(c.text), c.shortcut) << c.text;
}

TEST(ShortcutText, EveryNamedCodeComesBack) {
  // Codes 8 to 255 are tried with all three modifiers set, so every name must read back with its
  // modifiers intact.
  for (int code = 8; code < 256; ++code) {
    lx::TShortCut s = static_cast<lx::TShortCut>(0xE000 | code);
    lx::TShortCut back = lx::TextToShortCut(lx::ShortCutToText(s));
    // Keypad digits read back as the digit row, which has the same name.
    if (code >= 0x60 && code <= 0x69) {
      EXPECT_EQ(back, 0xE000 | (code - 0x30));
    } else {
      EXPECT_EQ(back, s) << code;
    }
  }
}
