// Replacing a file safely: write a temporary file beside it, flush it to disk, rename it over.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lx {

// Refusal text for a name that is there but is no regular file (a folder, a device, a FIFO).
inline constexpr const char* kNotRegularFile = "Not a regular file";

// How a writer treats its target.
struct WriteOptions {
  // The result is the owner's only, whatever the replaced file allowed: for data in the clear.
  bool OwnerOnly = false;
  // A FIFO, a character device or "-" (standard output) is written in place as a stream instead
  // of being refused: for outputs a user may pipe. Nothing is synced or renamed then, and every
  // failed write is reported.
  bool Streams = false;
};

// Writes go to a file without a name in the target's folder (O_TMPFILE), which the system removes
// with the process however it ends. Commit() flushes and syncs it, links it as
// "<target>.<pid>.<random>.tmp" and renames that over the target, then syncs the folder. Where the
// file system has no unnamed files, the writer makes the named file from the start (O_EXCL,
// O_NOFOLLOW). Either way a failure, an abort or a kill never leaves a partial target nor touches
// the previous one, and each writer first removes the named temporary files of its target left by
// processes that have ended (the files of the same owner whose pid is no longer alive).
//
// An existing name is never opened for writing: the rename replaces whatever the name is, so a
// symbolic link at the target is replaced by the new file and the file it points to stays as it
// was. A target that exists but is no regular file (nor a link to one) is refused with
// kNotRegularFile before anything is made, unless options.Streams takes it as a stream.
//
// The data is written readable by the owner only. When the target is a regular file, the result
// gets its permission bits without set-user-ID, set-group-ID and sticky, and its owner and group
// where the process may give them (as root), once the data is complete; with options.OwnerOnly it
// stays the owner's only. Throws lx::Error with the system's message on any failure.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::string target, WriteOptions options = {});
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view data) { Write(data.data(), data.size()); }
  void Commit();

private:
  std::string target_, temp_; // temp_ is empty while the file has no name
  WriteOptions options_;
  bool stream_ = false; // writing in place into a FIFO, a device or standard output

  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Throws lx::Error with kNotRegularFile ("Is a directory" for a folder) when path exists but is no
// regular file (nor a link to one): a writer would refuse it. For checks before any work is done.
void CheckReplaceable(const std::string& path);

// True when path is "-" or names (through links) a FIFO or a character device: a target that
// WriteOptions::Streams writes in place.
bool IsStreamTarget(const std::string& path);

// The real file behind path when path is a symbolic link, else path itself.
std::string ReplacedFile(const std::string& path);

// The whole content in one go.
void WriteFileAtomically(const std::string& target, std::string_view data,
                         WriteOptions options = {});

// Copies source's bytes, in pieces, into target through AtomicFileWriter; source must be a
// regular file (or a link to one). Throws lx::Error.
void CopyFileAtomically(const std::string& source, const std::string& target);

// Makes target a second name of source's data, replacing target in one step: a hard link made
// under a temporary name and renamed over it, or, where the file system has no hard links, a copy
// as above. Source is never moved, so it survives any failure; a link at target is replaced, never
// followed, and a target that is no regular file is refused. Throws lx::Error.
void LinkOrCopyFile(const std::string& source, const std::string& target);

// The whole file as bytes; throws lx::Error with the system's message when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The same for a file that must be a regular one (settings): anything else, a FIFO included, is
// refused with kNotRegularFile ("Is a directory" for a folder) without blocking on it.
std::string ReadRegularFile(const std::string& path);

} // namespace lx
