// The generator's two modes over any random source.
#include "tools/passgen.h"

#include <string_view>

namespace tools {
namespace {

constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvwxz";
constexpr std::string_view kVowels = "aeiouy";
constexpr std::string_view kDigits = "0123456789";
// The blank leads, so the class without it is the same text from its second character.
constexpr std::string_view kPunctuationWithBlank = " ,./<>?!@#$%^&*()-_=+[]{};:";
constexpr std::string_view kPunctuation = kPunctuationWithBlank.substr(1);
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";

char Draw(lx::IRandom& random, std::string_view characters) {
  return characters[random.RandomBelow(static_cast<std::uint32_t>(characters.size()))];
}

char ToUpper(char c) { return static_cast<char>(c - 'a' + 'A'); }

lx::AnsiString FromPattern(lx::IRandom& random, std::string_view pattern) {
  lx::AnsiString result;
  result.reserve(pattern.size());
  for (char c : pattern) {
    switch (c) {
    case 'C': c = ToUpper(Draw(random, kConsonants)); break;
    case 'c': c = Draw(random, kConsonants); break;
    case 'V': c = ToUpper(Draw(random, kVowels)); break;
    case 'v': c = Draw(random, kVowels); break;
    case '#': c = Draw(random, kDigits); break;
    case '.': c = Draw(random, kPunctuation); break;
    default: break;
    }
    result.push_back(c);
  }
  return result;
}

lx::AnsiString Weighted(lx::IRandom& random, const TPassGenSettings& s) {
  if (s.MinLength > s.MaxLength || s.MaxLength < 1) return {};
  int64_t length =
      int64_t{s.MinLength} +
      random.RandomBelow(static_cast<std::uint32_t>(int64_t{s.MaxLength} - s.MinLength));
  if (length < 1) length = 1;
  const int64_t upper = s.UpperWeight, digits = upper + s.DigitWeight,
                punctuation = digits + s.PunctuationWeight;
  const std::string_view punctuationClass = s.AllowBlank ? kPunctuationWithBlank : kPunctuation;
  lx::AnsiString result;
  result.reserve(static_cast<std::size_t>(length));
  char previous = '\0';
  while (static_cast<int64_t>(result.size()) < length) {
    const int64_t r = random.RandomBelow(100);
    const char c = r < upper         ? Draw(random, kUpper)
                   : r < digits      ? Draw(random, kDigits)
                   : r < punctuation ? Draw(random, punctuationClass)
                                     : Draw(random, kLower);
    if (c == previous) continue;
    result.push_back(c);
    previous = c;
  }
  return result;
}

} // namespace

lx::AnsiString GenerateRandomPassphrase(lx::IRandom& random, const TPassGenSettings& settings) {
  if (settings.UsePattern && !settings.Pattern.empty())
    return FromPattern(random, settings.Pattern);
  return Weighted(random, settings);
}

const char* PatternHelpText() {
  return "Template for creating random passphrase:\r"
         "C - uppercase consonant\r"
         "c - lowercase consonant\r"
         "V - uppercase vowel\r"
         "v - lowercase vowel\r"
         "# - digit\r"
         ". - punctuation character\r"
         "(all other characters are passed through)\r"
         "Example: \"C.v#vc\" can produce \"G;a7op\"";
}

} // namespace tools
