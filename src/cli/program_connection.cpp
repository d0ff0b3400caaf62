// Sending and receiving the bridge's lines on a connected socket.
#include "cli/program_connection.h"

#include <errno.h>
#include <sys/socket.h>

namespace cli {

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE. The loop resends whatever
    // a partial send left over.
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::optional<std::string> ReadLine(int socket) {
  std::string line;
  char c = 0;
  for (;;) {
    // Reading one byte at a time consumes nothing past the line end.
    const ssize_t n = ::recv(socket, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the program closed the connection; a partly read line is dropped.
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

} // namespace cli
