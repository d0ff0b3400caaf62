// Shortcut text: key names of the virtual-key codes, modifier words, parsing.
#include "lx/shortcut_text.h"

#include <array>
#include <cstdio>

#include "lx/ansi_case.h"

namespace lx {

namespace {

constexpr std::string_view kShift = "Shift+";
constexpr std::string_view kCtrl = "Ctrl+";
constexpr std::string_view kAlt = "Alt+";

struct NamedKey {
  uint8_t code;
  const char* name;
};

// Keys outside the letter, digit and function-key ranges.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BkSp"},
    {0x09, "Tab"},
    {0x0C, "Clear"},
    {0x0D, "Enter"},
    {0x10, "Shift"},
    {0x11, "Ctrl"},
    {0x12, "Alt"},
    {0x13, "Pause"},
    {0x14, "Caps Lock"},
    {0x1B, "Esc"},
    {0x20, "Space"},
    {0x21, "PgUp"},
    {0x22, "PgDn"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x2C, "Print Screen"},
    {0x2D, "Ins"},
    {0x2E, "Del"},
    {0x2F, "Help"},
    {0x5B, "Left Windows"},
    {0x5C, "Right Windows"},
    {0x5D, "Application"},
    {0x5F, "Sleep"},
    {0x6A, "Num *"},
    {0x6B, "Num +"},
    {0x6C, "Separator"},
    {0x6D, "Num -"},
    {0x6E, "Num Del"},
    {0x6F, "Num /"},
    {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xBA, ";"},
    {0xBB, "="},
    {0xBC, ","},
    {0xBD, "-"},
    {0xBE, "."},
    {0xBF, "/"},
    {0xC0, "`"},
    {0xDB, "["},
    {0xDC, "\\"},
    {0xDD, "]"},
    {0xDE, "'"},
};

const std::array<std::string, 256>& Names() {
  static const std::array<std::string, 256> names = [] {
    std::array<std::string, 256> n;
    for (int c = 8; c < 256; ++c) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "Key %02X", c);
      n[c] = buf;
    }
    for (int c = 0; c < 10; ++c)
      n[0x30 + c] = n[0x60 + c] = std::string(1, char('0' + c));
    for (int c = 0; c < 26; ++c)
      n[0x41 + c] = std::string(1, char('A' + c));
    for (int c = 0; c < 24; ++c)
      n[0x70 + c] = "F" + std::to_string(c + 1);
    for (const auto& k : kNamedKeys)
      n[k.code] = k.name;
    return n;
  }();
  return names;
}

bool TakeFront(std::string_view& text, std::string_view word) {
  if (text.size() < word.size() || !SameAsciiText(text.substr(0, word.size()), word)) return false;
  text.remove_prefix(word.size());
  return true;
}

} // namespace

std::string KeyCodeName(uint8_t code) { return Names()[code]; }

std::string ShortCutToText(TShortCut shortcut) {
  std::string name = KeyCodeName(static_cast<uint8_t>(shortcut & 0xFF));
  if (name.empty()) return name;
  std::string text;
  if (shortcut & scShift) text += kShift;
  if (shortcut & scCtrl) text += kCtrl;
  if (shortcut & scAlt) text += kAlt;
  return text + name;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut modifiers = 0;
  for (;;) {
    if (TakeFront(text, kShift)) {
      modifiers |= scShift;
    } else if (TakeFront(text, kCtrl) || TakeFront(text, "^")) {
      modifiers |= scCtrl;
    } else if (TakeFront(text, kAlt)) {
      modifiers |= scAlt;
    } else {
      break;
    }
  }
  for (int code = 8; code < 256; ++code)
    if (SameAsciiText(Names()[code], text)) return static_cast<TShortCut>(modifiers | code);
  return 0;
}

} // namespace lx
