// The in-memory body stream of enciphered files; the value encodings it holds (length-prefixed
// strings, 32-bit integers, date-time values) are the core's byte-stream functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_stream.h"
#include "lx/datetime_value.h"
#include "passfile/secure_memory.h"

namespace tw {

// A growable byte buffer with a current position. The bytes are plaintext of a password file, so
// the buffer is wiped whenever it is released or reallocated. Reads past the end throw lx::Error
// "Stream read error". It is also the core's byte reader and writer, for the blocks the core reads
// and writes itself (the categories block).
class TBodyStream final : public TByteReader, public TByteWriter {
public:
  TBodyStream() = default;
  explicit TBodyStream(SecureBytes bytes) : buf_(std::move(bytes)) {}
  TBodyStream(const void* data, size_t size);

  // Writes at the position, growing the buffer as needed; the position moves past the bytes.
  void Write(const void* data, size_t size);
  // Reads exactly size bytes from the position or throws without moving.
  void Read(void* data, size_t size);

  void Rewind() { pos_ = 0; }
  size_t Size() const { return buf_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const override { return buf_.size() - pos_; }
  void ReadBytes(void* data, size_t size) override { Read(data, size); }
  void WriteBytes(const void* data, size_t size) override { Write(data, size); }
  // The whole content as one contiguous block.
  const uint8_t* Data() const { return buf_.data(); }
  uint8_t* Data() { return buf_.data(); }
  const SecureBytes& Bytes() const { return buf_; }

private:
  SecureBytes buf_;
  size_t pos_ = 0;
};

} // namespace tw
