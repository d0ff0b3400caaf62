// Font descriptions: defaults, style letters, reading and writing them in a settings section.
#include "lx/font_attributes.h"

#include "lx/inifile.h"

namespace lx {

namespace {
std::string Key(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + std::string(name);
}
} // namespace

void DefaultFontAttributes(TlxFontAttributes& attributes) {
  attributes.Name = "MS Sans Serif";
  attributes.Size = 8;
  attributes.Color = clWindowText;
  attributes.Charset = 1;
  attributes.Pitch = fpDefault;
  attributes.Style = {};
  attributes.BGColor = clWindow;
}

TlxFontAttributes DefaultFontAttributes() {
  TlxFontAttributes attributes;
  DefaultFontAttributes(attributes);
  return attributes;
}

TlxFontAttributes ReadFontAttributes(const TIniFile& ini, std::string_view section,
                                     std::string_view keyPrefix,
                                     const TlxFontAttributes& defaults) {
  const auto& k = TlxFontAttributesIniStr;
  TlxFontAttributes a;
  a.BGColor = ini.ReadInteger(section, Key(keyPrefix, k.BGColor), defaults.BGColor);
  a.Color = ini.ReadInteger(section, Key(keyPrefix, k.Color), defaults.Color);
  a.Charset =
      static_cast<uint8_t>(ini.ReadInteger(section, Key(keyPrefix, k.Charset), defaults.Charset));
  a.Pitch = static_cast<uint8_t>(ini.ReadInteger(section, Key(keyPrefix, k.Pitch), defaults.Pitch));
  a.Size = ini.ReadInteger(section, Key(keyPrefix, k.Size), defaults.Size);
  a.Name = ini.ReadVerbatim(section, Key(keyPrefix, k.Name), defaults.Name);
  a.Style = TextToFontStyle(
      ini.ReadString(section, Key(keyPrefix, k.Style), FontStyleToText(defaults.Style)));
  return a;
}

void WriteFontAttributes(TIniFile& ini, std::string_view section, std::string_view keyPrefix,
                         const TlxFontAttributes& attributes) {
  const auto& k = TlxFontAttributesIniStr;
  ini.WriteInteger(section, Key(keyPrefix, k.BGColor), attributes.BGColor);
  ini.WriteInteger(section, Key(keyPrefix, k.Color), attributes.Color);
  ini.WriteInteger(section, Key(keyPrefix, k.Charset), attributes.Charset);
  ini.WriteInteger(section, Key(keyPrefix, k.Pitch), attributes.Pitch);
  ini.WriteInteger(section, Key(keyPrefix, k.Size), attributes.Size);
  ini.WriteString(section, Key(keyPrefix, k.Name), attributes.Name);
  ini.WriteString(section, Key(keyPrefix, k.Style), FontStyleToText(attributes.Style));
}

std::string FontStyleToText(const TFontStyles& style) {
  std::string text;
  if (style.Bold) text += 'B';
  if (style.Italic) text += 'I';
  if (style.Underline) text += 'U';
  if (style.StrikeOut) text += 'S';
  return text;
}

TFontStyles TextToFontStyle(std::string_view text) {
  TFontStyles style;
  style.Bold = text.find('B') != std::string_view::npos;
  style.Italic = text.find('I') != std::string_view::npos;
  style.Underline = text.find('U') != std::string_view::npos;
  style.StrikeOut = text.find('S') != std::string_view::npos;
  return style;
}

std::string FontAttributesDescription(const TlxFontAttributes& attributes) {
  std::string text = attributes.Name + " " + std::to_string(attributes.Size) + " pt ";
  const char* sep = "";
  auto word = [&](bool present, const char* name) {
    if (!present) return;
    text += sep;
    text += name;
    sep = " ";
  };
  word(attributes.Style.Bold, "Bold");
  word(attributes.Style.Italic, "Italic");
  word(attributes.Style.Underline, "Underline");
  word(attributes.Style.StrikeOut, "Strikeout");
  return text;
}

} // namespace lx
