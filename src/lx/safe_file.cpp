// Temporary-file-and-rename writing, and whole-file reading.
#include "lx/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "lx/error.h"

namespace lx {

namespace {
constexpr const char* kTempSuffix = ".tmp";
constexpr int kNameAttempts = 16;

std::string SystemMessage(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<target>.<pid>.<8 hex digits>.tmp": the pid tells a later writer whether its maker still runs.
std::string TemporaryName(const std::string& target) {
  static thread_local std::random_device random;
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%ld.%08x%s", static_cast<long>(::getpid()),
                static_cast<unsigned>(random()), kTempSuffix);
  return target + suffix;
}

// The pid in the name of a temporary file of the target named base; 0 when name is not one.
pid_t MakerOf(const std::string& name, const std::string& base) {
  const size_t suffix = std::strlen(kTempSuffix);
  if (name.size() <= base.size() + 1 + suffix || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.' || name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
    return 0;
  const std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix);
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string::npos || middle.size() - dot - 1 != 8) return 0;
  long pid = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(middle[i])) || pid > 99999999) return 0;
    pid = pid * 10 + (middle[i] - '0');
  }
  for (size_t i = dot + 1; i < middle.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(middle[i]))) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporary files of target that processes now ended left behind (a kill between
// naming the file and renaming it, or a file system without unnamed files). Files of live
// processes, of other users and anything that is not a plain file stay.
void RemoveStaleTemporaries(const std::string& target) {
  DIR* dir = ::opendir(FolderOf(target).c_str());
  if (!dir) return;
  const std::string base = BaseNameOf(target);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    pid_t maker = MakerOf(name, base);
    if (maker <= 0 || maker == ::getpid()) continue;
    // EPERM means the process exists but belongs to someone else.
    if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// The replaced file's permission bits (without set-user-ID, set-group-ID and sticky) and, where
// the process may give them, its owner and group.
void TakeAttributesOf(const std::string& target, int fd) {
  struct stat old {};
  // A link is replaced, not followed: what it points to lends nothing.
  if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    // Only root may give a file away; a member of the group may still give it the group.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, -1, old.st_gid);
  }
  if (::fchmod(fd, old.st_mode & 0777) != 0) throw Error(SystemMessage(errno));
}

// An unnamed file is linked through its entry in /proc: linking the descriptor itself
// (AT_EMPTY_PATH) needs a privilege.
int LinkUnnamed(int fd, const std::string& name) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

bool IsStreamMode(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// Refuses a target that is there but no regular file (through links: a link to a device is no
// password file either). A dangling link is replaced like any other.
void RefuseNonRegularTarget(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw Error(S_ISDIR(st.st_mode) ? SystemMessage(EISDIR) : kNotRegularFile);
}

// Opens an existing FIFO or character device for writing in place; -1 when target is none.
int OpenStream(const std::string& target) {
  if (target == "-") return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !IsStreamMode(st.st_mode)) return -1;
  int fd;
  do {
    fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Error(SystemMessage(errno));
  // The name may have changed between the look and the open: write only into what was meant.
  if (::fstat(fd, &st) != 0 || !IsStreamMode(st.st_mode)) {
    ::close(fd);
    throw Error(kNotRegularFile);
  }
  return fd;
}

// Opens source for reading without blocking on a FIFO; it must be a regular file.
int OpenRegularForReading(const std::string& source) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw Error(SystemMessage(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw Error(SystemMessage(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Error(S_ISDIR(st.st_mode) ? SystemMessage(EISDIR) : kNotRegularFile);
  }
  return fd;
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// Hands the regular file's bytes to `take` piece by piece; throws lx::Error with the system's
// reason.
void ReadRegularFileInPieces(const std::string& path,
                             const std::function<void(const char*, size_t)>& take) {
  const int fd = OpenRegularForReading(path);
  FdCloser closer{fd};
  char piece[65536];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(SystemMessage(errno));
    if (n == 0) break;
    take(piece, static_cast<size_t>(n));
  }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string target, WriteOptions options)
    : target_(std::move(target)), options_(options) {
  int fd = options_.Streams ? OpenStream(target_) : -1;
  stream_ = fd >= 0;
  if (!stream_) {
    RefuseNonRegularTarget(target_);
    RemoveStaleTemporaries(target_);
    if (::access("/proc/self/fd", X_OK) == 0)
      fd = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  }
  // Otherwise the file is named from the start; its open gives the folder's own error, if any.
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temp_ = TemporaryName(target_);
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) throw Error(SystemMessage(errno));
  }
  if (fd < 0) throw Error(SystemMessage(EEXIST));
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    int err = errno;
    ::close(fd);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    throw Error(SystemMessage(err));
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(const void* data, size_t size) {
  if (size && std::fwrite(data, 1, size, file_) != size) throw Error(SystemMessage(errno));
}

void AtomicFileWriter::Commit() {
  if (std::fflush(file_) != 0) throw Error(SystemMessage(errno));
  if (stream_) {
    int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) throw Error(SystemMessage(errno));
    committed_ = true;
    return;
  }
  const int fd = ::fileno(file_);
  if (!options_.OwnerOnly) TakeAttributesOf(target_, fd);
  if (::fsync(fd) != 0) throw Error(SystemMessage(errno));
  if (temp_.empty()) {
    // Named only now, and under this process's pid, so that a kill before the rename leaves a
    // file the next writer recognises as stale.
    for (int attempt = 0; temp_.empty() && attempt < kNameAttempts; ++attempt) {
      std::string name = TemporaryName(target_);
      if (LinkUnnamed(fd, name) == 0) {
        temp_ = name;
      } else if (errno != EEXIST) {
        throw Error(SystemMessage(errno));
      }
    }
    if (temp_.empty()) throw Error(SystemMessage(EEXIST));
  }
  int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) throw Error(SystemMessage(errno));
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw Error(SystemMessage(errno));
  committed_ = true;
  // Make the rename itself durable.
  int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void CheckReplaceable(const std::string& path) { RefuseNonRegularTarget(path); }

bool IsStreamTarget(const std::string& path) {
  struct stat st {};
  return path == "-" || (::stat(path.c_str(), &st) == 0 && IsStreamMode(st.st_mode));
}

std::string ReplacedFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    auto real = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return real.string();
  }
  return path;
}

void WriteFileAtomically(const std::string& target, std::string_view data, WriteOptions options) {
  AtomicFileWriter writer(target, options);
  writer.Write(data);
  writer.Commit();
}

void CopyFileAtomically(const std::string& source, const std::string& target) {
  AtomicFileWriter writer(target);
  ReadRegularFileInPieces(source, [&](const char* piece, size_t n) { writer.Write(piece, n); });
  writer.Commit();
}

void LinkOrCopyFile(const std::string& source, const std::string& target) {
  // The new name is made fresh and renamed over target: a link planted at target is replaced, and
  // the file it points to is never written.
  RefuseNonRegularTarget(target);
  RemoveStaleTemporaries(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = TemporaryName(target);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      // File systems without hard links, or a file with too many of them.
      if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == EOPNOTSUPP)
        return CopyFileAtomically(source, target);
      throw Error(SystemMessage(errno));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      throw Error(SystemMessage(err));
    }
    // When target already was a name of the same data, the rename does nothing and keeps temp.
    ::unlink(temp.c_str());
    return;
  }
  throw Error(SystemMessage(EEXIST));
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(SystemMessage(errno ? errno : ENOENT));
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw Error(SystemMessage(errno));
  return std::move(data).str();
}

std::string ReadRegularFile(const std::string& path) {
  std::string data;
  ReadRegularFileInPieces(path, [&](const char* piece, size_t n) { data.append(piece, n); });
  return data;
}

} // namespace lx
