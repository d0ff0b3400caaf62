// The body stream and its value encodings.
#include "passfile/body_stream.h"

#include <bit>
#include <cstring>

#include "lx/error.h"

namespace tw {

static_assert(std::endian::native == std::endian::little,
              "the encodings assume a little-endian host");

TBodyStream::TBodyStream(const void* data, size_t size)
    : buf_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

void TBodyStream::Write(const void* data, size_t size) {
  if (size == 0) return;
  if (size > buf_.size() - pos_) buf_.resize(pos_ + size);
  std::memcpy(buf_.data() + pos_, data, size);
  pos_ += size;
}

void TBodyStream::Read(void* data, size_t size) {
  if (size > Remaining()) throw lx::Error(kStreamReadError);
  if (size) std::memcpy(data, buf_.data() + pos_, size);
  pos_ += size;
}

void WriteStreamString(lx::AnsiStringView text, TBodyStream& stream) {
  WritePrefixedString(stream, text);
}

lx::AnsiString ReadStreamString(TBodyStream& stream) { return ReadPrefixedString(stream); }

void WriteStreamInteger(int32_t value, TBodyStream& stream) { WriteInt32(stream, value); }

int32_t ReadStreamInteger(TBodyStream& stream) { return ReadInt32(stream); }

void WriteStreamDateTime(TBodyStream& stream, lx::TDateTime value) {
  stream.Write(&value, sizeof value);
}

lx::TDateTime ReadStreamDateTime(TBodyStream& stream) {
  lx::TDateTime value;
  stream.Read(&value, sizeof value);
  return value;
}

void WriteStreamBlock(TBodyStream& stream, const void* data, size_t size) {
  stream.Write(data, size);
}

void ReadStreamBlock(TBodyStream& stream, void* data, size_t size) { stream.Read(data, size); }

} // namespace tw
