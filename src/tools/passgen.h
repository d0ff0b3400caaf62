// The random passphrase generator: weighted mode (character classes by percentage weights, a
// length between two bounds, no equal neighbours) and pattern mode (letters that stand for
// character classes).
#pragma once

#include <cstdint>
#include <string_view>

#include "lx/ansi_string.h"
#include "lx/random_source.h"

namespace tools {

struct TPassGenSettings {
  bool UsePattern = false;
  std::string_view Pattern;
  bool AllowBlank = false;
  int32_t UpperWeight = 0, DigitWeight = 0, PunctuationWeight = 0; // percent
  int32_t MaxLength = 0, MinLength = 0;
};

// Pattern mode when UsePattern is set and the pattern is not empty, else weighted mode. Impossible
// length bounds give an empty result. Pattern characters pass through as bytes.
lx::AnsiString GenerateRandomPassphrase(lx::IRandom& random, const TPassGenSettings& settings);

// The help text of the pattern letters, lines separated by carriage returns.
const char* PatternHelpText();

} // namespace tools
