// The standard random source and the filler text.
#include "lx/random_source.h"

namespace lx {

TStdRandom::TStdRandom() : engine_(std::random_device{}()) {}

std::uint32_t TStdRandom::RandomBelow(std::uint32_t n) {
  if (n == 0) return 0;
  return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_);
}

AnsiString RandomFillerText(IRandom& random, std::size_t length, std::uint32_t extraBelow) {
  constexpr std::uint32_t kFirstCode = 32, kLastCode = 211;
  AnsiString text(length + random.RandomBelow(extraBelow), ' ');
  for (char& c : text)
    c = static_cast<char>(kFirstCode + random.RandomBelow(kLastCode - kFirstCode + 1));
  return text;
}

} // namespace lx
