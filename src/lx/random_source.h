// Non-secret random numbers (overwriting dialog fields, and the like) behind a small interface, so
// that tests can make them repeatable.
#pragma once

#include "lx/ansi_string.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace lx {

class IRandom {
public:
  virtual ~IRandom() = default;
  // A number from 0 to n - 1; 0 when n is 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;
};

// A Mersenne twister, seeded from std::random_device unless a seed is given.
class TStdRandom : public IRandom {
public:
  TStdRandom();
  explicit TStdRandom(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t RandomBelow(std::uint32_t n) override;

private:
  std::mt19937 engine_;
};

// Text that stands in for a secret being overwritten: `length` plus a random number from 0 to
// extraBelow - 1 characters, each a Windows-1252 code from 32 to 211.
AnsiString RandomFillerText(IRandom& random, std::size_t length, std::uint32_t extraBelow);

} // namespace lx
