// The body of a password file read from its file and deciphered piece by piece as it is consumed,
// so that the whole plain body is never held at once and each piece is parsed while it is still
// in the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/byte_stream.h"
#include "lx/ansi_string.h"
#include "passfile/block_cipher.h"
#include "passfile/secure_memory.h"

namespace tw {

// Reads that go beyond the body length, or beyond what the file still holds, throw lx::Error
// "Stream read error". The pieces are wiped when the reader is released.
class TBodyReader final : public TByteReader {
public:
  // The file descriptor stands at the first body byte; the cipher's chain at its initial value.
  // Both must outlive the reader.
  TBodyReader(int fd, TDCP_blockcipher64& cipher, std::size_t bodyLength);

  void ReadBytes(void* buffer, std::size_t count) override;
  std::size_t Remaining() const override { return unread_ + (filled_ - pos_); }

  std::int32_t ReadInt32() {
    std::int32_t value;
    ReadSmall(&value, sizeof value);
    return value;
  }
  double ReadDouble() {
    double value;
    ReadSmall(&value, sizeof value);
    return value;
  }
  // The 32-bit length, then the bytes, into text in place (no copy of the bytes is left behind);
  // a length of 0 or less gives the empty text, one beyond the rest of the body is a read error.
  void ReadString(lx::AnsiString& text);
  // Moves past count bytes.
  void Skip(std::size_t count);

private:
  void ReadSmall(void* buffer, std::size_t count) {
    if (filled_ - pos_ >= count) {
      std::memcpy(buffer, piece_.data() + pos_, count);
      pos_ += count;
    } else {
      ReadBytes(buffer, count);
    }
  }
  // Reads and deciphers the next piece; throws when the file ends early.
  void Refill();

  int fd_;
  TDCP_blockcipher64& cipher_;
  std::size_t unread_; // body bytes still in the file
  SecureBytes piece_;
  std::size_t pos_ = 0, filled_ = 0;
};

} // namespace tw
