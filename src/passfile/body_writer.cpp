// Piecewise enciphering and writing of a password-file body.
#include "passfile/body_writer.h"

#include <algorithm>

#include "passfile/body_pieces.h"
#include "passfile/cipher.h"

namespace tw {

// The whole piece is allocated up front.
TBodyWriter::TBodyWriter(lx::AtomicFileWriter& file, TDCP_blockcipher64& cipher)
    : file_(file), cipher_(cipher), piece_(kBodyPieceSize) {}

void TBodyWriter::Flush() {
  // Only the flush made by Finish can hold a partial block; every other flush holds a full piece,
  // so the chain carries on across pieces.
  cipher_.EncryptChained(piece_.data(), piece_.data(), filled_);
  file_.Write(piece_.data(), filled_);
  flushed_ += filled_;
  filled_ = 0;
}

void TBodyWriter::WriteSpanning(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    // A piece is flushed only once it is full and more bytes are waiting, so a piece filled
    // exactly at the end waits for Finish.
    if (filled_ == piece_.size()) Flush();
    const std::size_t n = std::min(count, piece_.size() - filled_);
    std::memcpy(piece_.data() + filled_, data, n);
    filled_ += n;
    data += n;
    count -= n;
  }
}

void TBodyWriter::Finish() {
  // An empty body writes nothing.
  if (filled_ > 0) Flush();
}

} // namespace tw
