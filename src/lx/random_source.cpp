// The random sources and the filler text.
#include "lx/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "lx/secure_wipe.h"

namespace lx {

TLcgRandom::TLcgRandom() : state_(0) { SeedRandom(); }

void TLcgRandom::SeedRandom() {
  state_ = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

TSystemRandom::~TSystemRandom() { SecureWipe(block_.data(), sizeof block_); }

void TSystemRandom::Refill() {
  auto* bytes = reinterpret_cast<unsigned char*>(block_.data());
  std::size_t got = 0;
  while (got < sizeof block_) {
    const ssize_t n = getrandom(bytes + got, sizeof block_ - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("The system's random source is not available.");
    }
    got += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

std::uint32_t TSystemRandom::Next() {
  if (used_ == block_.size()) Refill();
  const std::uint32_t value = block_[used_];
  block_[used_++] = 0;
  return value;
}

std::uint32_t TSystemRandom::RandomBelow(std::uint32_t n) {
  if (n == 0) return 0;
  // The products whose low half is below 2^32 mod n are the surplus that would favour some
  // results; they are drawn again. That remainder is below n, so it is only worked out when the
  // low half is.
  std::uint64_t product = std::uint64_t{Next()} * n;
  if (static_cast<std::uint32_t>(product) < n) {
    const std::uint32_t surplus = static_cast<std::uint32_t>(-n) % n;
    while (static_cast<std::uint32_t>(product) < surplus)
      product = std::uint64_t{Next()} * n;
  }
  return static_cast<std::uint32_t>(product >> 32);
}

AnsiString RandomFillerText(IRandom& random, std::size_t length, std::uint32_t extraBelow) {
  constexpr std::uint32_t kFirstCode = 32, kLastCode = 211;
  AnsiString text(length + random.RandomBelow(extraBelow), ' ');
  for (char& c : text)
    c = static_cast<char>(kFirstCode + random.RandomBelow(kLastCode - kFirstCode + 1));
  return text;
}

} // namespace lx
