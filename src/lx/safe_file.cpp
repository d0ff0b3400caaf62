// Temporary-file-and-rename writing, and whole-file reading.
#include "lx/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "lx/error.h"

namespace lx {

namespace {
std::string SystemMessage(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {
  // A linked file is replaced where it really lives, so the link survives.
  std::error_code ec;
  if (std::filesystem::is_symlink(target_, ec)) {
    auto real = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = real.string();
  }
  std::random_device rd;
  for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
    temp_ = target_ + suffix;
    // Keep the permissions of the file being replaced; new files are private to the user.
    mode_t mode = 0600;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw Error(SystemMessage(errno));
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      int err = errno;
      ::close(fd);
      ::unlink(temp_.c_str());
      throw Error(SystemMessage(err));
    }
  }
  if (!file_) throw Error(SystemMessage(EEXIST));
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(const void* data, size_t size) {
  if (size && std::fwrite(data, 1, size, file_) != size) throw Error(SystemMessage(errno));
}

void AtomicFileWriter::Commit() {
  if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) throw Error(SystemMessage(errno));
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

void WriteFileAtomically(const std::string& target, std::string_view data) {
  AtomicFileWriter writer(target);
  writer.Write(data);
  writer.Commit();
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(SystemMessage(errno ? errno : ENOENT));
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw Error(SystemMessage(errno));
  return std::move(data).str();
}

} // namespace lx
