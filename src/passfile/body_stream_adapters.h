// The body stream seen through the core's byte writer, for the blocks the core writes itself
// (the categories block).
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

} // namespace tw
