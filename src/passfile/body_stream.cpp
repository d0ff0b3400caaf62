// The body stream and its value encodings.
#include "passfile/body_stream.h"

#include <bit>
#include <cstring>

#include "lx/error.h"

namespace tw {

// Read and Write copy raw bytes, so host byte order must match the file's little-endian encodings.
static_assert(std::endian::native == std::endian::little,
              "the encodings assume a little-endian host");

TBodyStream::TBodyStream(const void* data, size_t size)
    : buf_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

void TBodyStream::Write(const void* data, size_t size) {
  if (size == 0) return;
  // The buffer grows only when a write passes its end; a write inside the bytes overwrites them.
  // Comparing against buf_.size() - pos_ keeps pos_ + size from overflowing the test.
  if (size > buf_.size() - pos_) buf_.resize(pos_ + size);
  std::memcpy(buf_.data() + pos_, data, size);
  pos_ += size;
}

void TBodyStream::Read(void* data, size_t size) {
  // On failure nothing is copied and the position stays.
  if (size > Remaining()) throw lx::Error(kStreamReadError);
  if (size) std::memcpy(data, buf_.data() + pos_, size);
  pos_ += size;
}

} // namespace tw
