// One running copy per user: a local socket named "LXTALLOWIN10" in the user's runtime folder.
// A second start hands its file to the copy that listens there and ends.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/main_window/startup.h"
#include "lx/environment.h"

class QLocalServer;

namespace platform {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user; otherwise
// $XDG_CACHE_HOME/tallowin (or $HOME/.cache/tallowin), created with mode 0700 and refused when it
// belongs to another user or others may enter it. Nothing, with the reason in `why`, when there is
// no such folder.
std::optional<std::string> InstanceSocketFolder(const lx::Environment& env, std::string* why);

// The socket's path for this process; nothing (reason in `why`) when there is no folder for it.
std::optional<std::string> InstanceSocketPath(std::string* why);

enum class THandOffResult {
  HandedOff,     // the running copy received the message and replied
  NoCopyRunning, // nobody listens: no socket, or one left by a copy that crashed
  NoAnswer,      // a copy accepted the connection but did not reply in time
  Failed,        // anything else; the reason is in `why`
};

// The second copy's side: connects, checks that the listener is this user, sends the message
// (dwData, the text's length and the text) and waits for the one-byte reply.
THandOffResult HandOffToRunningCopy(const std::string& socketPath,
                                    const app::main_window::THandOffMessage& message,
                                    std::chrono::milliseconds timeout, std::string* why = nullptr);

// The user id of the process at the other end of a connected local socket; nothing when the
// system does not say.
std::optional<uid_t> PeerUserId(int socketDescriptor);

// The first copy's side: receives hand-offs on the event loop.
class TSingleInstanceServer : public QObject {
public:
  using Handler = std::function<void(const app::main_window::THandOffMessage&)>;
  // `onHandOff` runs from the event loop after the sender has had its reply, so that any dialog
  // it opens never keeps the second copy waiting. A malformed message (see
  // THandOffMessage::FromWire) is refused: the connection is closed without a reply.
  explicit TSingleInstanceServer(Handler onHandOff, QObject* parent = nullptr);
  ~TSingleInstanceServer() override;

  // Listens at `socketPath`, replacing a socket that nobody answers on (left by a copy that
  // crashed). False, with the reason in `why`, when another copy answers there or listening fails.
  bool Listen(const std::string& socketPath, std::string* why = nullptr);
  bool Listening() const;

  // Connections from any other user are closed unanswered.
  uid_t AllowedUser;

private:
  void Accept();

  Handler onHandOff_;
  QLocalServer* server_;
};

// What this start does about a running copy.
enum class TInstanceRole {
  First,     // listening: hand-offs will arrive through the server
  HandedOff, // the running copy has the message: end now
  Alone,     // runs on its own without listening; the reason is in `note`
};

// Hands `message` to a running copy, or listens when there is none. A copy that does not answer
// within `timeout` lets this one start on its own.
TInstanceRole StartSingleInstance(TSingleInstanceServer& server, const std::string& socketPath,
                                  const app::main_window::THandOffMessage& message,
                                  std::chrono::milliseconds timeout, std::string* note);

} // namespace platform
