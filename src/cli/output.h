// Standard output of tallowin-cli: a stream buffer over a file descriptor that keeps the reason of
// its first failed write, so that the end of a command can report it.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <system_error>

namespace cli {

// Fully buffered, or flushed at every line end when the descriptor is a terminal. After a write
// fails nothing more is written and the stream goes bad.
class FdOutputBuffer : public std::streambuf {
public:
  explicit FdOutputBuffer(int fd);
  ~FdOutputBuffer() override;
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

  // The errno of the first failed write; 0 while none failed.
  int Error() const { return error_; }

protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

private:
  bool Drain();

  int fd_;
  bool lineBuffered_;
  int error_ = 0;
  std::array<char, 8192> buffer_;
};

// Why `out` went bad: the system's reason when it writes through an FdOutputBuffer, otherwise an
// input/output error.
std::error_code OutputFailure(const std::ostream& out);

} // namespace cli
