// Advisory locks that keep two programs from changing one file at the same time.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace lx {

// The lock of a file is an flock(2) on "<file>.lock" beside it (beside the real file when the
// name is a symbolic link). The lock file holds nothing and stays in place when the lock is
// released: deleting it would let a process that opened it just before the deletion hold a lock
// on a file nobody else can see anymore, while a third process locks a new one of the same name.
// The lock is released when the object is destroyed or the process ends in any way.
class FileLock {
public:
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  // Waits up to `wait` for the lock; empty when another holder kept it all that time. The lock
  // comes back without being held (Held() false) when no lock file can be made because the
  // folder is missing, read-only or not writable by this process: then no temporary file can be
  // made there either, so this process cannot replace the file anyway. Throws lx::Error with the
  // system's message on other failures.
  //
  // Nothing is made beside a file that exists but is no regular file (a device, a FIFO): the lock
  // comes back not held. A reader (createLockFile false) that only looks at the file takes the
  // lock only when the lock file is already there, and never makes one.
  static std::optional<FileLock> Acquire(const std::string& file, std::chrono::milliseconds wait,
                                         bool createLockFile = true);
  // Without waiting.
  static std::optional<FileLock> TryAcquire(const std::string& file, bool createLockFile = true) {
    return Acquire(file, std::chrono::milliseconds(0), createLockFile);
  }
  static std::string LockFileOf(const std::string& file);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool Held() const { return fd_ >= 0; }

private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

} // namespace lx
