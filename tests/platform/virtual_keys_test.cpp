// Qt keys as the virtual-key numbers of stored shortcuts.
#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace {

TEST(VirtualKeys, QtKeysGiveTheStoredCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    lx::TShortCut shortcut;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 0x41},
      {Qt::Key_Z, Qt::ControlModifier, 0x405A},
      {Qt::Key_0, Qt::NoModifier, 0x30},
      {Qt::Key_7, Qt::KeypadModifier, 0x67},
      {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F24, Qt::AltModifier, 0x8087},
      {Qt::Key_F6, Qt::ShiftModifier | Qt::ControlModifier, 0x6075},
      {Qt::Key_Return, Qt::NoModifier, 0x0D},
      {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
      {Qt::Key_PageDown, Qt::NoModifier, 0x22},
      {Qt::Key_Delete, Qt::NoModifier, 0x2E},
      {Qt::Key_Delete, Qt::KeypadModifier, 0x6E},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 0x2038}, // Shift+8 on the digit row
      {Qt::Key_Colon, Qt::ShiftModifier, 0x20BA},
      {Qt::Key_BracketRight, Qt::NoModifier, 0xDD},
      {Qt::Key_Control, Qt::ControlModifier, 0},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ShortCutOfKeyPress(c.key, c.modifiers), c.shortcut) << c.key;
}

} // namespace
