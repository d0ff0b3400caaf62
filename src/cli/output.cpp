// The standard-output stream buffer of tallowin-cli and the reason of its failure.
#include "cli/output.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace cli {

// isatty returns 1 only for a terminal; any other descriptor, or an error, makes the buffer fully
// buffered.
FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd), lineBuffered_(isatty(fd) == 1) {
  // One place is kept free for the character overflow() receives.
  setp(buffer_.data(), buffer_.data() + buffer_.size() - 1);
}

FdOutputBuffer::~FdOutputBuffer() { Drain(); }

// The put area is reset before writing, so the buffer counts as empty afterwards even when the
// write fails. Once error_ is set the loop never runs, and whatever was buffered is dropped.
bool FdOutputBuffer::Drain() {
  const char* data = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size() - 1);
  while (left > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that reports zero bytes has no errno to keep, so it is recorded as EIO.
      error_ = n < 0 ? errno : EIO;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return error_ == 0;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type ch) {
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  // Returning eof on failure is what makes the stream go bad.
  return Drain() ? traits_type::not_eof(ch) : traits_type::eof();
}

std::streamsize FdOutputBuffer::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  const std::streamsize put = std::streambuf::xsputn(s, n);
  // Only the characters actually put are searched for a line end.
  if (lineBuffered_ && std::memchr(s, '\n', static_cast<std::size_t>(put)) != nullptr && !Drain())
    return 0;
  return put;
}

int FdOutputBuffer::sync() { return Drain() ? 0 : -1; }

// The fallback covers a stream whose buffer is of another type, and a buffer that has recorded no
// failure.
std::error_code OutputFailure(const std::ostream& out) {
  if (const auto* fd = dynamic_cast<const FdOutputBuffer*>(out.rdbuf()); fd && fd->Error() != 0)
    return {fd->Error(), std::generic_category()};
  return std::make_error_code(std::errc::io_error);
}

} // namespace cli
