// Character display names, code texts of one-character settings and the backslash encoding.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lx/char_codes.h"
#include "lx/error.h"
#include "lx/message_id.h"

using namespace std::string_literals;

TEST(CharDisplayName, NamesEveryListedCodeAndShowsOthersAsThemselves) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{0, "nul"},
               {1, "soh"},
               {2, "stx"},
               {3, "etx"},
               {4, "eot"},
               {5, "enq"},
               {6, "ack"},
               {7, "bel"},
               {8, "Backspace"},
               {9, "Tab"},
               {10, "lf"},
               {11, "vt"},
               {12, "ff"},
               {13, "Return"},
               {14, "so"},
               {15, "si"},
               {16, "dle"},
               {17, "dc1"},
               {18, "dc2"},
               {19, "dc3"},
               {20, "dc4"},
               {21, "nak"},
               {22, "syn"},
               {23, "etb"},
               {24, "can"},
               {25, "em"},
               {26, "sub"},
               {27, "esc"},
               {28, "fs"},
               {29, "gs"},
               {30, "rs"},
               {31, "us"},
               {32, "Space"},
               {34, "Double quote"},
               {35, "Hash"},
               {36, "Dollar sign"},
               {38, "Ampersand"},
               {39, "Single quote"},
               {40, "Left parenthesis"},
               {41, "Right parenthesis"},
               {42, "Asterisk"},
               {43, "Plus"},
               {44, "Comma"},
               {45, "Minus"},
               {46, "Period"},
               {47, "Slash"},
               {58, "Colon"},
               {59, "Semicolon"},
               {60, "Less than"},
               {62, "Greater than"},
               {64, "At sign"},
               {91, "Left bracket"},
               {92, "Backslash"},
               {93, "Right bracket"},
               {123, "Left brace"},
               {124, "Vertical bar"},
               {125, "Right brace"},
               // Unnamed codes stand for themselves.
               {33, "!"},
               {37, "%"},
               {48, "0"},
               {61, "="},
               {63, "?"},
               {65, "A"},
               {94, "^"},
               {126, "~"},
               {127, "\x7F"},
               {0xE9, "\xE9"},
               {0xFF, "\xFF"}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::CharDisplayName(static_cast<char>(c.code)), c.name) << "code " << c.code;
}

TEST(CharDisplayName, CapitalisedNamesGoThroughTheLocalisationHook) {
  std::vector<std::string> asked;
  lx::SetLocalizeHook([&](std::string_view id) -> std::optional<std::string> {
    asked.emplace_back(id);
    if (id == "msgSkeyComma") return "Virgule"s;
    return std::nullopt;
  });
  EXPECT_EQ(lx::CharDisplayName(','), "Virgule");
  EXPECT_EQ(lx::CharDisplayName('|'), "Vertical bar");
  EXPECT_EQ(lx::CharDisplayName('\n'), "lf"); // fixed abbreviation, never localised
  lx::SetLocalizeHook(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"msgSkeyComma", "msgSkeyBar"}));
}

TEST(HexByte, TwoUpperCaseDigits) {
  EXPECT_EQ(lx::HexByte('\0'), "00");
  EXPECT_EQ(lx::HexByte('\n'), "0A");
  EXPECT_EQ(lx::HexByte('|'), "7C");
  EXPECT_EQ(lx::HexByte('\xAB'), "AB");
  EXPECT_EQ(lx::HexByte('\xFF'), "FF");
}

TEST(CodeText, EncodesAndReadsBackOneCharacterSettings) {
  struct Case {
    char c;
    const char* code;
  } cases[] = {{',', ","},       {';', ";"},    {'\t', "\\t"},  {'\r', "\\n"},    {'"', "\\22"},
               {'\'', "\\27"},   {' ', "\\20"}, {'\\', "\\\\"}, {'\n', "\\0A"},   {'\x01', "\\01"},
               {'\x1F', "\\1F"}, {'!', "!"},    {'|', "|"},     {'\x7F', "\x7F"}, {'\xE9', "\xE9"}};
  for (const auto& c : cases) {
    EXPECT_EQ(lx::CharToCodeText(c.c), c.code) << lx::HexByte(c.c);
    EXPECT_EQ(lx::CodeTextToChar(c.code), c.c) << c.code;
  }
  // NUL is written as \00 but also read back from an empty text.
  EXPECT_EQ(lx::CharToCodeText('\0'), "\\00");
  EXPECT_EQ(lx::CodeTextToChar("\\00"), '\0');
  EXPECT_EQ(lx::CodeTextToChar(""), '\0');
}

TEST(CodeText, EveryByteRoundTrips) {
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    EXPECT_EQ(lx::CodeTextToChar(lx::CharToCodeText(c)), c) << code;
  }
}

TEST(CodeText, ReadsOtherAcceptedForms) {
  struct Case {
    const char* text;
    char c;
  } cases[] = {{"$7C", '|'}, {"\\7C", '|'}, {"$09", '\t'}, {"\\FF", '\xFF'}, {"\\x", 'x'},
               {"\\7", '7'}, {"\\,", ','},  {"\\N", 'N'},  {"\\T", 'T'}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::CodeTextToChar(c.text), c.c) << c.text;
}

TEST(CodeText, RejectsOtherTextsWithTheEncodingMessage) {
  for (const char* text : {"ab", "\\7c", "$7c", "#7C", "\\G0", "x\\", "\\\\\\", "\\41A"}) {
    try {
      lx::CodeTextToChar(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const lx::EConvertError& e) {
      EXPECT_EQ(e.what(), std::string(text) + " is not a valid character encoding");
    }
  }
}

TEST(BackslashEncoding, EncodesLineBreaksAndSpecialCharacters) {
  struct Case {
    std::string text, encoded;
  } cases[] = {{"a b\r\nc", "a\\20b\\nc"},
               {"one\rtwo\nthree\r\n", "one\\ntwo\\nthree\\n"},
               {"\n\r", "\\n\\n"}, // LF then CR are two breaks, not one pair
               {"\r\n\r\n", "\\n\\n"},
               {"tab\there", "tab\\there"},
               {"say \"hi\" 'x'", "say\\20\\22hi\\22\\20\\27x\\27"},
               {"C:\\dir", "C:\\\\dir"},
               {"\x01\x1F", "\\01\\1F"},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::BackslashEncode(c.text), c.encoded) << c.encoded;
}

TEST(BackslashEncoding, DecodesEscapes) {
  struct Case {
    std::string encoded, text;
  } cases[] = {{"a\\20b\\nc", "a b\r\nc"},
               {"\\41", "A"},
               {"\\4x", "4x"},
               {"\\4", "4"},
               {"\\q", "q"},
               {"end\\", "end\\"},
               {"\\\\", "\\"},
               {"\\t", "\t"},
               {"\\41\\42C", "ABC"},
               {"\\4a", "4a"}, // lower-case letters are no hexadecimal digits here
               {"\\a1", "a1"},
               {"\\FF", "\xFF"},
               {"\\00x", std::string("\0x", 2)},
               {"plain text", "plain text"},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::BackslashDecode(c.encoded), c.text) << c.encoded;
}

TEST(BackslashEncoding, DecodesWithAnotherEscapeCharacter) {
  EXPECT_EQ(lx::BackslashDecode("%41%n\\20", '%'), "A\r\n\\20");
  // A final escape character always gives a backslash.
  EXPECT_EQ(lx::BackslashDecode("x%", '%'), "x\\");
}

TEST(BackslashEncoding, EveryByteRoundTripsWithLineBreaksAsCrLf) {
  std::string all, expected;
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    all.push_back(c);
    if (c == '\r' || c == '\n')
      expected += "\r\n";
    else
      expected.push_back(c);
  }
  std::string encoded = lx::BackslashEncode(all);
  EXPECT_EQ(encoded.find_first_of(std::string("\r\n\t ", 4)), std::string::npos);
  EXPECT_EQ(lx::BackslashDecode(encoded), expected);
  // Already CR LF text comes back exactly.
  EXPECT_EQ(lx::BackslashDecode(lx::BackslashEncode(expected)), expected);
}

TEST(LineBreaksToBlanks, EachBreakBecomesOneBlank) {
  struct Case {
    std::string text, result;
  } cases[] = {{"a\r\nb", "a b"},  {"a\rb\nc", "a b c"}, {"\n\r", "  "},
               {"\r\n\r\n", "  "}, {"a\tb", "a\tb"},     {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::LineBreaksToBlanks(c.text), c.result);
}
