// A minimal byte reader and writer for the blocks the core reads from and writes into a file
// body, with the little-endian numbers and length-prefixed strings of that body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lx/ansi_string.h"
#include "lx/datetime_value.h"

namespace tw {

// The text of every read beyond the end of the bytes.
inline constexpr const char* kStreamReadError = "Stream read error";
// The text of a write the encodings cannot hold (a text longer than its length prefix tells).
inline constexpr const char* kStreamWriteError = "Stream write error";

class TByteReader {
public:
  virtual ~TByteReader() = default;
  // Reads exactly count bytes; throws lx::Error kStreamReadError when fewer remain.
  virtual void ReadBytes(void* buffer, std::size_t count) = 0;
  virtual std::size_t Remaining() const = 0;
};

class TByteWriter {
public:
  virtual ~TByteWriter() = default;
  virtual void WriteBytes(const void* data, std::size_t count) = 0;
};

// Reads from bytes held elsewhere, which must outlive the reader.
class TSpanReader : public TByteReader {
public:
  explicit TSpanReader(std::string_view bytes) : bytes_(bytes) {}
  TSpanReader(std::string&&) = delete; // would read from a string that is gone
  void ReadBytes(void* buffer, std::size_t count) override;
  std::size_t Remaining() const override { return bytes_.size() - position_; }
  std::size_t Position() const { return position_; }
  // Moves past count bytes; throws as ReadBytes when fewer remain.
  void Skip(std::size_t count);

private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Appends to a string.
class TStringWriter : public TByteWriter {
public:
  explicit TStringWriter(std::string& out) : out_(out) {}
  void WriteBytes(const void* data, std::size_t count) override;

private:
  std::string& out_;
};

std::uint8_t ReadUInt8(TByteReader& in);
std::uint16_t ReadUInt16(TByteReader& in);
std::uint32_t ReadUInt32(TByteReader& in);
// The encodings of the body of password files: a 32-bit signed integer, and an 8-byte IEEE 754
// date-time value.
std::int32_t ReadStreamInteger(TByteReader& in);
lx::TDateTime ReadStreamDateTime(TByteReader& in);
// count bytes as a string; the count is checked against what remains before anything is reserved.
std::string ReadRaw(TByteReader& in, std::size_t count);
// A 32-bit signed length n, then the n bytes of a Windows-1252 text; n of 0 or less gives the
// empty text.
lx::AnsiString ReadStreamString(TByteReader& in);

void WriteUInt8(TByteWriter& out, std::uint8_t value);
void WriteUInt16(TByteWriter& out, std::uint16_t value);
void WriteUInt32(TByteWriter& out, std::uint32_t value);
void WriteStreamInteger(std::int32_t value, TByteWriter& out);
void WriteStreamDateTime(TByteWriter& out, lx::TDateTime value);
void WriteRaw(TByteWriter& out, std::string_view bytes);
void WriteStreamString(lx::AnsiStringView text, TByteWriter& out);

} // namespace tw
