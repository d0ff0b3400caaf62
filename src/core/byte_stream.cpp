// Little-endian numbers and length-prefixed strings over the core's byte reader and writer.
#include "core/byte_stream.h"

#include <bit>
#include <cstring>
#include <limits>

#include "lx/error.h"
#include "lx/little_endian.h"

namespace tw {

// Checks the count against what remains before copying, so a short read throws with the position
// unchanged. The copy is skipped for a count of 0, so an empty view's data pointer never reaches
// memcpy.
void TSpanReader::ReadBytes(void* buffer, std::size_t count) {
  if (count > Remaining()) throw lx::Error(kStreamReadError);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
}

// Follows the same rule as ReadBytes: the check comes first, so a failed skip leaves the position
// where it was.
void TSpanReader::Skip(std::size_t count) {
  if (count > Remaining()) throw lx::Error(kStreamReadError);
  position_ += count;
}

void TStringWriter::WriteBytes(const void* data, std::size_t count) {
  out_.append(static_cast<const char*>(data), count);
}

namespace {

// Fills a local array of sizeof(T) bytes and only then decodes it, so a short read throws before
// any value is made. For example, bytes 01 00 00 00 read as a std::uint32_t give 1.
template <typename T> T ReadLittle(TByteReader& in) {
  unsigned char b[sizeof(T)];
  in.ReadBytes(b, sizeof(T));
  return lx::LoadLittleEndian<T>(b);
}

template <typename T> void WriteLittle(TByteWriter& out, T value) {
  unsigned char b[sizeof(T)];
  lx::StoreLittleEndian(b, value);
  out.WriteBytes(b, sizeof(T));
}

} // namespace

std::uint8_t ReadUInt8(TByteReader& in) { return ReadLittle<std::uint8_t>(in); }
std::uint16_t ReadUInt16(TByteReader& in) { return ReadLittle<std::uint16_t>(in); }
std::uint32_t ReadUInt32(TByteReader& in) { return ReadLittle<std::uint32_t>(in); }
// Reads the unsigned value and reinterprets it as signed: bytes FF FF FF FF give 0xFFFFFFFF, which
// becomes -1.
std::int32_t ReadStreamInteger(TByteReader& in) {
  return static_cast<std::int32_t>(ReadUInt32(in));
}

// The 8 bytes are the date's bit pattern, so any pattern in a file, NaN included, comes through
// unchanged.
lx::TDateTime ReadStreamDateTime(TByteReader& in) {
  return std::bit_cast<lx::TDateTime>(ReadLittle<std::uint64_t>(in));
}

// The check comes before the string is sized, so a huge count from a damaged file throws instead
// of allocating.
std::string ReadRaw(TByteReader& in, std::size_t count) {
  if (count > in.Remaining()) throw lx::Error(kStreamReadError);
  std::string bytes(count, '\0');
  in.ReadBytes(bytes.data(), count);
  return bytes;
}

lx::AnsiString ReadStreamString(TByteReader& in) {
  const std::int32_t n = ReadStreamInteger(in);
  // A length of zero or less consumes only its 4-byte prefix. For example, -5 gives the empty text
  // with the reader 4 bytes further on.
  if (n <= 0) return {};
  const auto count = static_cast<std::size_t>(n);
  if (count > in.Remaining()) throw lx::Error(kStreamReadError);
  // Read in place: the text may be a secret, and a copy would leave it behind unwiped.
  lx::AnsiString text(count, '\0');
  in.ReadBytes(text.data(), count);
  return text;
}

void WriteUInt8(TByteWriter& out, std::uint8_t value) { WriteLittle(out, value); }
void WriteUInt16(TByteWriter& out, std::uint16_t value) { WriteLittle(out, value); }
void WriteUInt32(TByteWriter& out, std::uint32_t value) { WriteLittle(out, value); }
void WriteStreamInteger(std::int32_t value, TByteWriter& out) {
  WriteLittle(out, static_cast<std::uint32_t>(value));
}

void WriteStreamDateTime(TByteWriter& out, lx::TDateTime value) {
  WriteLittle(out, std::bit_cast<std::uint64_t>(value));
}

void WriteRaw(TByteWriter& out, std::string_view bytes) {
  out.WriteBytes(bytes.data(), bytes.size());
}

void WriteStreamString(lx::AnsiStringView text, TByteWriter& out) {
  // A longer text would turn into a negative prefix, which ReadStreamString reads back as the
  // empty text.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw lx::Error(kStreamWriteError);
  WriteStreamInteger(static_cast<std::int32_t>(text.size()), out);
  WriteRaw(out, lx::AnsiBytes(text));
}

} // namespace tw
