// Replacing a file safely: write a temporary file beside it, flush it to disk, rename it over.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lx {

// Writes go to "<target>.<random>.tmp" in the target's folder. Commit() flushes, syncs and renames
// it over the target; destroying an uncommitted writer removes the temporary file, so a failure or
// an abort never leaves a partial target nor touches the previous one. Throws lx::Error with the
// system's message on any failure.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::string target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view data) { Write(data.data(), data.size()); }
  void Commit();
  const std::string& TemporaryPath() const { return temp_; }

private:
  std::string target_, temp_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// The whole content in one go.
void WriteFileAtomically(const std::string& target, std::string_view data);

// The whole file as bytes; throws lx::Error with the system's message when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace lx
