// The 16 × 16 images of the category table.
#pragma once

#include <array>
#include <cstdint>

namespace tw {

struct TIcon16 {
  static constexpr int kSize = 16;
  // 0xAARRGGBB, row by row from the top. A transparent pixel is 0: alpha 0 means transparent
  // whatever the colour bits, and readers give transparent pixels as 0.
  std::array<std::uint32_t, kSize * kSize> Pixels{};

  std::uint32_t Pixel(int x, int y) const { return Pixels[y * kSize + x]; }
  void SetPixel(int x, int y, std::uint32_t argb) { Pixels[y * kSize + x] = argb; }
  bool operator==(const TIcon16&) const = default;
};

} // namespace tw
