// Piecewise reading and deciphering of a password-file body.
#include "passfile/body_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "lx/error.h"
#include "passfile/body_pieces.h"
#include "passfile/cipher.h"

namespace tw {

// The buffer is never larger than the body, so a 100-byte body gets a 100-byte piece. With pos_
// and filled_ both 0, the first read calls Refill.
TBodyReader::TBodyReader(int fd, TDCP_blockcipher64& cipher, std::size_t bodyLength)
    : fd_(fd), cipher_(cipher), unread_(bodyLength), piece_(std::min(bodyLength, kBodyPieceSize)) {}

void TBodyReader::Refill() {
  // Only the last piece may be short: a 70000-byte body read in 65536-byte pieces comes as 65536
  // bytes, then 4464.
  const std::size_t count = std::min(unread_, piece_.size());
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd_, piece_.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw lx::Error(kStreamReadError); // the file shrank since its size was taken
    got += static_cast<std::size_t>(n);
  }
  // Every piece but the last is a whole number of blocks, so the chain carries over between pieces
  // and only the final piece can end in a partial tail.
  cipher_.DecryptChained(piece_.data(), piece_.data(), count);
  unread_ -= count;
  pos_ = 0;
  filled_ = count;
}

void TBodyReader::ReadBytes(void* buffer, std::size_t count) {
  // Checking the whole request before copying means an oversized read throws without consuming any
  // bytes.
  if (count > Remaining()) throw lx::Error(kStreamReadError);
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    if (pos_ == filled_) Refill();
    const std::size_t n = std::min(count, filled_ - pos_);
    std::memcpy(out, piece_.data() + pos_, n);
    pos_ += n;
    out += n;
    count -= n;
  }
}

void TBodyReader::ReadStringAcrossPieces(lx::AnsiString& text) {
  const std::int32_t length = ReadInt32();
  // A negative length is treated like 0.
  if (length <= 0) {
    text.clear();
    return;
  }
  const auto count = static_cast<std::size_t>(length);
  if (count > Remaining()) throw lx::Error(kStreamReadError);
  // Reading the prefix may have refilled the piece, so the text can now lie entirely within it.
  // Otherwise the text is sized exactly and filled across pieces.
  if (filled_ - pos_ >= count) {
    PutText(text, reinterpret_cast<const char*>(piece_.data() + pos_), count);
    pos_ += count;
  } else {
    text.resize(count);
    ReadBytes(text.data(), count);
  }
}

void TBodyReader::Skip(std::size_t count) {
  if (count > Remaining()) throw lx::Error(kStreamReadError);
  while (count > 0) {
    if (pos_ == filled_) Refill();
    const std::size_t n = std::min(count, filled_ - pos_);
    pos_ += n;
    count -= n;
  }
}

} // namespace tw
