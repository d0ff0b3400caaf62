// How strong a passphrase is, as the zxcvbn estimator judges it: the entropy in bits and a word.
// It advises; nothing is refused because of it.
#pragma once

#include <string_view>

namespace tools {

struct TStrength {
  double Bits = 0;
  int Level = 0; // 0 (very weak) to 4 (very strong)
  const char* Word = "";
};

// The passphrase as UTF-8 text; a NUL ends it.
TStrength EstimateStrength(std::string_view utf8);

// The word of each level, weakest first.
const char* StrengthWord(int level);

} // namespace tools
