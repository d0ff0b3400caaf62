// The browser hosts' listener: a plain local socket, so that each peer's user id can be checked,
// watched by socket notifiers on the event loop.
#include "platform/browser_bridge_server.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "integration/browser_socket.h"
#include "integration/native_frames.h"
#include "lx/secure_wipe.h"

namespace platform {

namespace {

void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// A line may hold the largest message a browser sends, and a little more for its newline.
constexpr size_t kMaxLine = integration::kMaxBrowserFrame + 1024;

} // namespace

TBrowserBridgeServer::TBrowserBridgeServer(integration::TBrowserReports& reports, QObject* parent)
    : QObject(parent), AllowedUser(::getuid()), reports_(reports) {}

TBrowserBridgeServer::~TBrowserBridgeServer() {
  for (auto& [id, connection] : connections_) {
    delete connection.Notifier;
    ::close(connection.Socket);
  }
  delete acceptNotifier_;
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(path_.c_str());
  }
}

bool TBrowserBridgeServer::Listen(const std::string& socketPath, std::string* why) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) {
    Say(why, "The socket path is too long: " + socketPath);
    return false;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (!integration::MakePrivateFolder(std::filesystem::path(socketPath).parent_path().string(),
                                      why))
    return false;
  struct stat st {};
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      Say(why, socketPath + " exists and is not a socket.");
      return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered =
        probe >= 0 &&
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (answered) {
      Say(why, "Another program listens at " + socketPath + ".");
      return false;
    }
    // Left by a copy that crashed.
    ::unlink(socketPath.c_str());
  }
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener_, 16) != 0) {
    Say(why, "Unable to listen at " + socketPath + ": " + std::strerror(errno));
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return false;
  }
  path_ = socketPath;
  acceptNotifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read);
  connect(acceptNotifier_, &QSocketNotifier::activated, this, &TBrowserBridgeServer::Accept);
  return true;
}

void TBrowserBridgeServer::Accept() {
  for (;;) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const auto peer = integration::PeerOf(socket);
    if (!peer || peer->User != AllowedUser) {
      // Another user's program has no business with this user's accounts.
      if (peer)
        std::fprintf(stderr, "tallowin: refused a browser-bridge connection from user %u\n",
                     static_cast<unsigned>(peer->User));
      ::close(socket);
      continue;
    }
    const auto id = nextId_++;
    TConnection& connection = connections_[id];
    connection.Socket = socket;
    connection.Notifier = new QSocketNotifier(socket, QSocketNotifier::Read);
    connect(connection.Notifier, &QSocketNotifier::activated, this, [this, id] { Read(id); });
  }
}

void TBrowserBridgeServer::Read(integration::TBrowserReports::ConnectionId id) {
  // The lines are taken out first: a request may open a modal editor, whose event loop reads
  // this connection again, or drops it, before the request returns.
  std::vector<std::string> lines;
  bool closed = false;
  {
    auto found = connections_.find(id);
    if (found == connections_.end()) return;
    TConnection& connection = found->second;
    char chunk[64 * 1024];
    for (;;) {
      const ssize_t n = ::recv(connection.Socket, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        closed = true;
        break;
      }
      connection.Pending.append(chunk, static_cast<size_t>(n));
      size_t start = 0;
      for (size_t end; (end = connection.Pending.find('\n', start)) != std::string::npos;
           start = end + 1)
        lines.push_back(connection.Pending.substr(start, end - start));
      connection.Pending.erase(0, start);
      // A host never sends more than this without a line break.
      if (connection.Pending.size() > kMaxLine) {
        closed = true;
        break;
      }
    }
  }
  bool changed = false;
  for (std::string& line : lines) {
    // The host says hello before it relays anything, so a browser's line always comes on a
    // connection known as a host's.
    const auto origin = reports_.FromBrowserHost(id) ? integration::TRequestOrigin::BrowserHost
                                                     : integration::TRequestOrigin::LocalProgram;
    if (requests_ && requests_->Receive(
                         line, [this, id](const std::string& answer) { Send(id, answer); }, origin))
      lx::WipeString(line); // it may have held a form's passphrase
    else
      changed |= reports_.Receive(id, line);
  }
  if (closed) Drop(id);
  if (changed && OnReport) OnReport();
}

void TBrowserBridgeServer::Send(integration::TBrowserReports::ConnectionId id,
                                const std::string& line) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  const int socket = found->second.Socket;
  std::string_view rest = line;
  std::string end = "\n";
  for (std::string_view part : {rest, std::string_view(end)}) {
    while (!part.empty()) {
      const ssize_t n = ::send(socket, part.data(), part.size(), MSG_NOSIGNAL);
      if (n > 0) {
        part.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A full socket: the reader gets a second to make room, else the answer is lost with it.
      pollfd room{socket, POLLOUT, 0};
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&room, 1, 1000) > 0)
        continue;
      return;
    }
  }
}

void TBrowserBridgeServer::Drop(integration::TBrowserReports::ConnectionId id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  // The notifier may be the one whose signal runs now.
  found->second.Notifier->setEnabled(false);
  found->second.Notifier->deleteLater();
  ::close(found->second.Socket);
  connections_.erase(found);
  reports_.Disconnected(id);
}

} // namespace platform
