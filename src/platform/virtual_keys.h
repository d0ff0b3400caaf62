// Qt's keys as the Windows virtual-key numbers that stored shortcuts keep.
#pragma once

#include <Qt>
#include <cstdint>

#include "lx/shortcut_text.h"

namespace platform {

// The virtual-key code of a Qt key (keypad keys by the keypad modifier); 0 for a key without
// one and for the modifier keys themselves. A shifted symbol of the US layout ("!", ":", ...)
// gives the code of the key it is on.
uint8_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers);

// The shortcut of a key press (Shift, Ctrl and Alt as modifier bits); 0 when the key has no code.
lx::TShortCut ShortCutOfKeyPress(int key, Qt::KeyboardModifiers modifiers);

} // namespace platform
