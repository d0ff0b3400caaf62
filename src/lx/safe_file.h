// Replacing a file safely: write a temporary file beside it, flush it to disk, rename it over.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lx {

// Writes go to a file without a name in the target's folder (O_TMPFILE), which the system removes
// with the process however it ends. Commit() flushes and syncs it, links it as
// "<target>.<pid>.<random>.tmp" and renames that over the target, then syncs the folder. Where the
// file system has no unnamed files, the writer makes the named file from the start. Either way a
// failure, an abort or a kill never leaves a partial target nor touches the previous one, and each
// writer first removes the named temporary files of its target left by processes that have ended
// (the files of the same owner whose pid is no longer alive).
//
// The data is written readable by the owner only. When the target exists, the result gets its
// permission bits without set-user-ID, set-group-ID and sticky, and its owner and group where the
// process may give them (as root), once the data is complete. A new file is the owner's only.
// Throws lx::Error with the system's message on any failure.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::string target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view data) { Write(data.data(), data.size()); }
  void Commit();

private:
  std::string target_, temp_; // temp_ is empty while the file has no name

  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// The file a write to path replaces: the real file when path is a symbolic link, so that the link
// survives.
std::string ReplacedFile(const std::string& path);

// The whole content in one go.
void WriteFileAtomically(const std::string& target, std::string_view data);

// Copies source's bytes, in pieces, into target through AtomicFileWriter. Throws lx::Error.
void CopyFileAtomically(const std::string& source, const std::string& target);

// Makes target a second name of source's data, replacing target in one step: a hard link made
// under a temporary name and renamed over it, or, where the file system has no hard links, a copy
// as above. Source is never moved, so it survives any failure. Throws lx::Error.
void LinkOrCopyFile(const std::string& source, const std::string& target);

// The whole file as bytes; throws lx::Error with the system's message when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace lx
