// Unsigned integers as the files store them: least significant byte first, whatever the host.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace lx {

template <std::unsigned_integral T> constexpr T LoadLittleEndian(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<T>(static_cast<T>(b[i]) << (8 * i));
  return value;
}

template <std::unsigned_integral T> constexpr void StoreLittleEndian(void* bytes, T value) {
  auto* b = static_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    b[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace lx
