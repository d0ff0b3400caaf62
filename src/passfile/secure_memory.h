// Buffers for key material, passphrases and plaintext that are wiped when they are released.
#pragma once

#include <botan/secmem.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "lx/secure_wipe.h"

namespace tw {

// Zeroed by its allocator on every release, growth included.
using SecureBytes = Botan::secure_vector<uint8_t>;

// A fixed-size byte array wiped on destruction.
template <size_t N> struct SecureArray {
  std::array<uint8_t, N> bytes{};

  SecureArray() = default;
  SecureArray(const SecureArray&) = default;
  SecureArray& operator=(const SecureArray&) = default;
  ~SecureArray() { lx::SecureWipe(bytes.data(), N); }

  static constexpr size_t size() { return N; }
  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  uint8_t& operator[](size_t i) { return bytes[i]; }
  const uint8_t& operator[](size_t i) const { return bytes[i]; }
  bool operator==(const SecureArray& other) const { return bytes == other.bytes; }
};

} // namespace tw
