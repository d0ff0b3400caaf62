// The body stream seen through the core's byte reader and writer, for the blocks the core reads
// and writes itself (the categories block).
#pragma once

#include "core/byte_stream.h"
#include "passfile/body_stream.h"

namespace tw {

class TBodyStreamWriter final : public TByteWriter {
public:
  explicit TBodyStreamWriter(TBodyStream& stream) : stream_(stream) {}
  void WriteBytes(const void* data, std::size_t count) override { stream_.Write(data, count); }

private:
  TBodyStream& stream_;
};

class TBodyStreamReader final : public TByteReader {
public:
  explicit TBodyStreamReader(TBodyStream& stream) : stream_(stream) {}
  void ReadBytes(void* buffer, std::size_t count) override { stream_.Read(buffer, count); }
  std::size_t Remaining() const override { return stream_.Remaining(); }

private:
  TBodyStream& stream_;
};

} // namespace tw
