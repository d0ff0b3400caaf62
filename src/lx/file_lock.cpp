// flock(2) on a lock file beside the data file, with a bounded wait.
#include "lx/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "lx/error.h"
#include "lx/safe_file.h"

namespace lx {

namespace {
constexpr std::chrono::milliseconds kPollInterval{50};

int OpenLockFile(const std::string& path, bool create) {
  // Empty, so anyone who may read the data may also wait for it; read access is enough to lock.
  int fd = ::open(path.c_str(), O_RDWR | (create ? O_CREAT : 0) | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  return fd;
}

bool FolderRefusesNewFiles(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM || err == EROFS;
}
} // namespace

std::string FileLock::LockFileOf(const std::string& file) { return ReplacedFile(file) + ".lock"; }

std::optional<FileLock> FileLock::Acquire(const std::string& file, std::chrono::milliseconds wait,
                                          bool createLockFile) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileLock(-1);
  const std::string path = LockFileOf(file);
  int fd = OpenLockFile(path, createLockFile);
  if (fd < 0) {
    int err = errno;
    if (!createLockFile && err == ENOENT) return FileLock(-1);
    if (FolderRefusesNewFiles(err) && ::access(path.c_str(), F_OK) != 0) return FileLock(-1);
    throw Error(std::strerror(err));
  }
  FileLock lock(fd);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) throw Error(std::strerror(errno));
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
  }
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  // Closing the only descriptor of the open file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

} // namespace lx
