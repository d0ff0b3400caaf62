// The strength estimate over zxcvbn, and the bands of bits behind its words.
#include "tools/strength.h"

#include <zxcvbn.h>

#include <string>

namespace tools {

namespace {
// The file's key comes from one fast hash of the passphrase, so an attacker with the file tries
// guesses offline at billions a second: below 40 bits falls within hours, 60 within years on
// hardware for hire, and 80 is beyond reach.
constexpr double kBandFloors[] = {28, 40, 60, 80};
constexpr const char* kWords[] = {"very weak", "weak", "medium", "strong", "very strong"};
} // namespace

const char* StrengthWord(int level) { return kWords[level < 0 ? 0 : level > 4 ? 4 : level]; }

TStrength EstimateStrength(std::string_view utf8) {
  TStrength s;
  const std::string text(utf8.substr(0, utf8.find('\0')));
  if (!text.empty()) s.Bits = ZxcvbnMatch(text.c_str(), nullptr, nullptr);
  // The copy held the secret: overwrite it before it is freed.
  volatile char* p = const_cast<char*>(text.data());
  for (std::size_t i = 0; i < text.size(); ++i)
    p[i] = 0;
  while (s.Level < 4 && s.Bits >= kBandFloors[s.Level])
    ++s.Level;
  s.Word = kWords[s.Level];
  return s;
}

} // namespace tools
