// A font description kept in settings files: face, size, colours, pitch, style and character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx {

class TIniFile;

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontStyles&) const = default;
};

// 32-bit colours: red in the low byte, then green, then blue; a top byte of 0xFF names the
// system colour whose index is in the low byte.
using TColor = int32_t;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHotLight = clSystemColor | 26;

// Pitch values.
inline constexpr uint8_t fpDefault = 0;
inline constexpr uint8_t fpVariable = 1;
inline constexpr uint8_t fpFixed = 2;

struct TlxFontAttributes {
  TColor BGColor = clWindow; // background of the control showing the text
  uint8_t Charset = 1;
  TColor Color = clWindowText;
  std::string Name;
  uint8_t Pitch = fpDefault;
  int32_t Size = 0; // points
  TFontStyles Style;
  bool operator==(const TlxFontAttributes&) const = default;
};

// The key names; each is preceded by the caller's key prefix.
struct TlxFontAttributesIniStrRec {
  std::string_view BGColor, Charset, Color, Name, Pitch, Size, Style;
};
inline constexpr TlxFontAttributesIniStrRec TlxFontAttributesIniStr = {
    "BGColor", "Charset", "Color", "Name", "Pitch", "Size", "Style"};

// "MS Sans Serif", 8 points, window-text colour on the window colour, default character set and
// pitch, no style.
void DefaultFontAttributes(TlxFontAttributes& attributes);
TlxFontAttributes DefaultFontAttributes();

// Every key is read with the matching attribute of `defaults` as its default; the face name is
// taken verbatim, blanks included.
TlxFontAttributes ReadFontAttributes(const TIniFile& ini, std::string_view section,
                                     std::string_view keyPrefix, const TlxFontAttributes& defaults);
// Keys in the order BGColor, Color, Charset, Pitch, Size, Name, Style.
void WriteFontAttributes(TIniFile& ini, std::string_view section, std::string_view keyPrefix,
                         const TlxFontAttributes& attributes);

// The letters "B", "I", "U", "S" of the styles present, in that order.
std::string FontStyleToText(const TFontStyles& style);
// Each style whose upper-case letter occurs anywhere in the text.
TFontStyles TextToFontStyle(std::string_view text);

// "<face> <size> pt " followed by the words "Bold", "Italic", "Underline", "Strikeout" of the
// styles present, separated by blanks.
std::string FontAttributesDescription(const TlxFontAttributes& attributes);

} // namespace lx
