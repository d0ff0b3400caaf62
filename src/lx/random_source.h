// The program's random sources behind one small interface: the seeded linear congruential
// generator for what is not secret (the noise that overwrites dialog fields), the operating
// system's cryptographic source for passphrases, and the filler text.
#pragma once

#include "lx/ansi_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lx {

class IRandom {
public:
  virtual ~IRandom() = default;
  // A number from 0 to n - 1; 0 when n is 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;
};

// The linear congruential generator: state = state * 134775813 + 1 (mod 2^32), and the result is
// the high half of the 64-bit product of the new state and n. Repeatable from a known state.
class TLcgRandom : public IRandom {
public:
  // Seeded from the clock, as SeedRandom does.
  TLcgRandom();
  explicit TLcgRandom(std::uint32_t state) : state_(state) {}

  // The state becomes the low 32 bits of the monotonic clock's count.
  void SeedRandom();
  void SetState(std::uint32_t state) { state_ = state; }
  std::uint32_t State() const { return state_; }

  // Advances the state on every call, also when n is 0 or 1.
  std::uint32_t RandomBelow(std::uint32_t n) override {
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t{state_} * n) >> 32);
  }

private:
  std::uint32_t state_;
};

// The program's non-secret source keeps the name the dialogs know it by.
using TStdRandom = TLcgRandom;

// The operating system's cryptographic source (getrandom), for passphrases. A number below n is
// the high half of a 32-bit draw times n, as the LCG maps its state, with draws whose low half
// falls in the short first stretch rejected, so every result is equally likely. Draws are
// fetched in blocks, which are wiped when used up and on destruction.
class TSystemRandom : public IRandom {
public:
  TSystemRandom() = default;
  TSystemRandom(const TSystemRandom&) = delete;
  TSystemRandom& operator=(const TSystemRandom&) = delete;
  ~TSystemRandom() override;

  std::uint32_t RandomBelow(std::uint32_t n) override;

private:
  std::uint32_t Next();
  void Refill();

  std::array<std::uint32_t, 1024> block_{};
  std::size_t used_ = 1024;
};

// Text that stands in for a secret being overwritten: `length` plus a random number from 0 to
// extraBelow - 1 characters, each a Windows-1252 code from 32 to 211.
AnsiString RandomFillerText(IRandom& random, std::size_t length, std::uint32_t extraBelow);

} // namespace lx
