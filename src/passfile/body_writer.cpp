// Piecewise enciphering and writing of a password-file body.
#include "passfile/body_writer.h"

#include <algorithm>

#include "passfile/cipher.h"

namespace tw {
namespace {

// A multiple of the block size, so that every piece but the last enciphers whole blocks.
// The fuzz build makes pieces small, so that short inputs already cross their boundaries.
#ifdef TALLOWIN_PIECE_SIZE
constexpr std::size_t kPieceSize = TALLOWIN_PIECE_SIZE;
#else
constexpr std::size_t kPieceSize = 64 * 1024;
#endif
static_assert(kPieceSize % TDCP_blockcipher64::BlockSize == 0);

} // namespace

TBodyWriter::TBodyWriter(lx::AtomicFileWriter& file, TDCP_blockcipher64& cipher)
    : file_(file), cipher_(cipher), piece_(kPieceSize) {}

void TBodyWriter::Flush() {
  EncryptChained(cipher_, piece_.data(), piece_.data(), filled_);
  file_.Write(piece_.data(), filled_);
  flushed_ += filled_;
  filled_ = 0;
}

void TBodyWriter::WriteSpanning(const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    if (filled_ == piece_.size()) Flush();
    const std::size_t n = std::min(count, piece_.size() - filled_);
    std::memcpy(piece_.data() + filled_, data, n);
    filled_ += n;
    data += n;
    count -= n;
  }
}

void TBodyWriter::Finish() {
  if (filled_ > 0) Flush();
}

} // namespace tw
