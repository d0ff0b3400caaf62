// The body of a password file enciphered and written piece by piece as it is produced, so that
// the whole plain body is never held at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lx/ansi_string.h"
#include "lx/safe_file.h"
#include "passfile/block_cipher.h"
#include "passfile/secure_memory.h"

namespace tw {

// The encodings of the body: 32-bit integers, 8-byte date-time values and length-prefixed
// strings, little-endian. Finish() writes the last piece; the pieces are wiped when the writer
// is released. Throws lx::Error as the file does.
class TBodyWriter {
public:
  // The cipher's chain stands at its initial value; file and cipher must outlive the writer.
  TBodyWriter(lx::AtomicFileWriter& file, TDCP_blockcipher64& cipher);

  void Write(const void* data, std::size_t count) {
    if (count <= piece_.size() - filled_) {
      std::memcpy(piece_.data() + filled_, data, count);
      filled_ += count;
    } else {
      WriteSpanning(static_cast<const std::uint8_t*>(data), count);
    }
  }
  void WriteInt32(std::int32_t value) { Write(&value, sizeof value); }
  void WriteDouble(double value) { Write(&value, sizeof value); }
  // The caller has checked that the length fits 32 bits (see the body's size check).
  void WriteString(lx::AnsiStringView text) {
    WriteInt32(static_cast<std::int32_t>(text.size()));
    Write(text.data(), text.size());
  }

  // Enciphers and writes what is left, a partial block included.
  void Finish();
  // Body bytes taken so far.
  std::uint64_t Written() const { return flushed_ + filled_; }

private:
  void WriteSpanning(const std::uint8_t* data, std::size_t count);
  void Flush();

  lx::AtomicFileWriter& file_;
  TDCP_blockcipher64& cipher_;
  SecureBytes piece_;
  std::size_t filled_ = 0;
  std::uint64_t flushed_ = 0;
};

} // namespace tw
