// Keyboard shortcuts as 16-bit values and their text form in settings files ("Shift+Ctrl+F6").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx {

// The low 8 bits are a virtual-key code (the Windows numbering, kept as stored so settings files
// stay portable); the high bits are the modifiers. 0 is no shortcut.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The name of a virtual-key code: letters and digits as themselves, keypad digits as digits,
// F1 to F24, "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp", "PgDn", "End", "Home", "Left",
// "Up", "Right", "Down", "Ins", "Del", and fixed names for the other keys of codes 8 to 255
// ("Key E9" for one without a key of its own). Empty below 8.
std::string KeyCodeName(uint8_t code);

// The modifier words "Shift+", "Ctrl+", "Alt+" that are present, then the key name; empty for 0
// and for a key code below 8.
std::string ShortCutToText(TShortCut shortcut);

// Modifier words at the front in any order and letter case, "^" standing for Ctrl; the rest is
// compared without regard to case with the names of the codes 8 to 255 and the lowest match is
// taken. Empty text, or a key name that matches no code, gives 0.
TShortCut TextToShortCut(std::string_view text);

} // namespace lx
