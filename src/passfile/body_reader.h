// The body of a password file read from its file and deciphered piece by piece as it is consumed,
// so that the whole plain body is never held at once and each piece is parsed while it is still
// in the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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
  // Inline for a text that lies within the current piece, as nearly every one does.
  [[gnu::always_inline]] void ReadString(lx::AnsiString& text) {
    std::int32_t length;
    const std::size_t left = filled_ - pos_;
    if (left < sizeof length) return ReadStringAcrossPieces(text);
    std::memcpy(&length, piece_.data() + pos_, sizeof length);
    const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (count > left - sizeof length) return ReadStringAcrossPieces(text);
    PutText(text, reinterpret_cast<const char*>(piece_.data() + pos_ + sizeof length), count);
    pos_ += sizeof length + count;
  }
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
  void ReadStringAcrossPieces(lx::AnsiString& text);
  // A text that does not fit is made anew in place at its exact size: assigning would reserve
  // for growth (up to twice the size) that a text read from a file rarely has, and moving in a
  // temporary costs a stall per text.
  [[gnu::always_inline]] static void PutText(lx::AnsiString& text, const char* bytes,
                                             std::size_t count) {
    if (count <= text.capacity()) {
      text.assign(bytes, count);
      return;
    }
    std::destroy_at(&text);
    try {
      std::construct_at(&text, bytes, count);
    } catch (...) {
      std::construct_at(&text);
      throw;
    }
  }

  int fd_;
  TDCP_blockcipher64& cipher_;
  std::size_t unread_; // body bytes still in the file
  SecureBytes piece_;
  std::size_t pos_ = 0, filled_ = 0;
};

} // namespace tw
