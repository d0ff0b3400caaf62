// The single-instance socket: finding its folder, the second copy's hand-off, the first copy's
// listener with its check of the peer's user id.
#include "platform/single_instance.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

namespace platform {

namespace {

void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// A folder of this user that nobody else may enter.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// Closes the descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

enum class ConnectResult { Connected, NobodyListens, Failed };

ConnectResult ConnectTo(const std::string& path, Fd& socket, std::string* why) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    Say(why, "The socket path is too long: " + path);
    return ConnectResult::Failed;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket.fd < 0) {
    Say(why, std::string("Unable to create a socket: ") + std::strerror(errno));
    return ConnectResult::Failed;
  }
  if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return ConnectResult::Connected;
  // No file, or a file nobody listens on: the socket of a copy that crashed.
  if (errno == ENOENT || errno == ECONNREFUSED) return ConnectResult::NobodyListens;
  Say(why, "Unable to connect to " + path + ": " + std::strerror(errno));
  return ConnectResult::Failed;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

std::optional<std::string> InstanceSocketFolder(const lx::Environment& env, std::string* why) {
  std::string runtime = lx::EnvValue(env, "XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime.front() == '/') {
    struct stat st {};
    if (::stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
      return runtime;
  }
  std::string cache = lx::EnvValue(env, "XDG_CACHE_HOME");
  if (cache.empty() || cache.front() != '/') {
    std::string home = lx::EnvValue(env, "HOME");
    if (home.empty() || home.front() != '/') {
      Say(why, "Neither XDG_RUNTIME_DIR nor HOME names a folder for the program's socket.");
      return std::nullopt;
    }
    cache = home + "/.cache";
  }
  std::string folder = cache + "/tallowin";
  std::error_code ec;
  std::filesystem::create_directories(cache, ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Say(why, "Unable to create " + folder + ": " + std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  // Only our own folder may be narrowed; a folder of someone else is never used.
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
    ::chmod(folder.c_str(), 0700);
  if (!PrivateFolder(folder)) {
    Say(why, folder + " is not a folder that only this user can enter.");
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> InstanceSocketPath(std::string* why) {
  auto folder = InstanceSocketFolder(lx::ProcessEnvironment(), why);
  if (!folder) return std::nullopt;
  return *folder + "/" + app::main_window::kInstanceName;
}

std::optional<uid_t> PeerUserId(int socketDescriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return std::nullopt;
  return credentials.uid;
}

THandOffResult HandOffToRunningCopy(const std::string& socketPath,
                                    const app::main_window::THandOffMessage& message,
                                    std::chrono::milliseconds timeout, std::string* why) {
  Fd socket;
  switch (ConnectTo(socketPath, socket, why)) {
  case ConnectResult::Connected: break;
  case ConnectResult::NobodyListens: return THandOffResult::NoCopyRunning;
  case ConnectResult::Failed: return THandOffResult::Failed;
  }
  // A file name goes to nobody but this user.
  if (PeerUserId(socket.fd) != ::getuid()) {
    Say(why, socketPath + " belongs to another user.");
    return THandOffResult::Failed;
  }
  const auto wire = message.ToWire();
  if (!SendAll(socket.fd, wire.data(), wire.size())) {
    Say(why, "The running copy closed the connection.");
    return THandOffResult::Failed;
  }
  pollfd poller{socket.fd, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return THandOffResult::NoAnswer;
    int ready = ::poll(&poller, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return THandOffResult::NoAnswer;
    if (ready < 0) break;
    uint8_t reply = 0;
    ssize_t n = ::recv(socket.fd, &reply, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 1) return THandOffResult::HandedOff;
    break;
  }
  Say(why, "The running copy refused the hand-off.");
  return THandOffResult::Failed;
}

TSingleInstanceServer::TSingleInstanceServer(Handler onHandOff, QObject* parent)
    : QObject(parent), AllowedUser(::getuid()), onHandOff_(std::move(onHandOff)),
      server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TSingleInstanceServer::Accept);
}

TSingleInstanceServer::~TSingleInstanceServer() = default;

bool TSingleInstanceServer::Listening() const { return server_->isListening(); }

bool TSingleInstanceServer::Listen(const std::string& socketPath, std::string* why) {
  Fd probe;
  switch (ConnectTo(socketPath, probe, why)) {
  case ConnectResult::Connected:
    Say(why, "Another copy listens at " + socketPath + ".");
    return false;
  case ConnectResult::Failed: return false;
  case ConnectResult::NobodyListens: break;
  }
  struct stat st {};
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      Say(why, socketPath + " exists and is not a socket.");
      return false;
    }
    ::unlink(socketPath.c_str());
  }
  if (!server_->listen(QString::fromStdString(socketPath))) {
    Say(why, "Unable to listen at " + socketPath + ": " + server_->errorString().toStdString());
    return false;
  }
  return true;
}

void TSingleInstanceServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != AllowedUser) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // A peer that sends nothing is not kept.
    QTimer::singleShot(std::chrono::seconds(2), socket, &QLocalSocket::abort);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
      using app::main_window::THandOffMessage;
      received->append(socket->readAll());
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(received->constData()),
                                           static_cast<size_t>(received->size()));
      if (bytes.size() < THandOffMessage::kHeaderSize) return;
      // The length is checked before anything more is awaited: a malformed header, or more
      // bytes than the message holds, is refused without a reply.
      const std::optional<size_t> size = THandOffMessage::WireSize(bytes);
      if (!size || bytes.size() > *size) {
        socket->abort();
        return;
      }
      if (bytes.size() < *size) return;
      const std::optional<THandOffMessage> message = THandOffMessage::FromWire(bytes);
      received->clear();
      if (!message) {
        socket->abort();
        return;
      }
      socket->write("\x01", 1);
      socket->flush();
      socket->disconnectFromServer();
      // The reply is on its way before anything here may open a dialog.
      QTimer::singleShot(0, this, [this, message = *message] {
        if (onHandOff_) onHandOff_(message);
      });
    });
  }
}

TInstanceRole StartSingleInstance(TSingleInstanceServer& server, const std::string& socketPath,
                                  const app::main_window::THandOffMessage& message,
                                  std::chrono::milliseconds timeout, std::string* note) {
  std::string why;
  switch (HandOffToRunningCopy(socketPath, message, timeout, &why)) {
  case THandOffResult::HandedOff: return TInstanceRole::HandedOff;
  case THandOffResult::NoAnswer:
    Say(note,
        "The running copy of Tallowin did not answer within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
            " seconds; this copy starts on its own.");
    return TInstanceRole::Alone;
  case THandOffResult::Failed:
    Say(note, why + " This copy starts on its own.");
    return TInstanceRole::Alone;
  case THandOffResult::NoCopyRunning: break;
  }
  if (server.Listen(socketPath, &why)) return TInstanceRole::First;
  Say(note, why + " This copy starts on its own.");
  return TInstanceRole::Alone;
}

} // namespace platform
