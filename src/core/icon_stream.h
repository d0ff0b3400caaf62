// The icon stream of a categories block: the image list written as a small object stream
// ("TPF0", class "TImageList", the properties Left, Top and Bitmap, no child objects).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_stream.h"
#include "core/icon.h"

namespace tw {

// Writes the stream with the object name "CategoryIMG", Left 44, Top 374 and the images.
void WriteIconStream(TByteWriter& out, std::span<const TIcon16> icons);

// Reads one stream and leaves the reader right after it. Gives the images of the Bitmap
// property (at most maxImages of them), or nothing when the stream has no such property.
// Throws lx::Error on a wrong signature, a property other than Left, Top and Bitmap, an
// unknown value tag, a child object, image-list data it cannot read, or a stream that ends early.
std::optional<std::vector<TIcon16>> ReadIconStream(TByteReader& in, std::size_t maxImages);

} // namespace tw
