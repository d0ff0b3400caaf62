// The image-list data stored in the "Bitmap" property of an icon stream: a 28-byte header, the
// images as a 32-bit bitmap file (4 images per row) and a 1-bit mask bitmap file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/icon.h"

namespace tw {

// Room is reserved for four images more than the list holds, as the built-in list has it.
std::string EncodeImageList(std::span<const TIcon16> icons);

// Reads at most maxImages of the images; the geometry comes from the bitmaps' information
// headers, and bytes after the mask are ignored. Throws lx::Error on data it cannot read:
// a wrong magic or version, images other than 16 × 16, a compressed bitmap or one too small
// for the images, or data that ends early.
std::vector<TIcon16> DecodeImageList(std::string_view data, std::size_t maxImages);

} // namespace tw
