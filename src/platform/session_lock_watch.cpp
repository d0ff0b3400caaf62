// The session lock and screen saver watch over D-Bus.
#include "platform/session_lock_watch.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

namespace platform {

namespace {

const char* const kScreenSaverInterface = "org.freedesktop.ScreenSaver";

} // namespace

TSessionLockWatch::TSessionLockWatch(std::function<void()> onLock, QObject* parent)
    : TSessionLockWatch(std::move(onLock), QDBusConnection::systemBus(),
                        QDBusConnection::sessionBus(), parent) {}

TSessionLockWatch::TSessionLockWatch(std::function<void()> onLock, QDBusConnection systemBus,
                                     QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), onLock_(std::move(onLock)), system_(std::move(systemBus)),
      session_(std::move(sessionBus)) {
  // Any path: desktops publish the screen saver at /ScreenSaver, /org/freedesktop/ScreenSaver or
  // both.
  if (session_.isConnected())
    watchingScreenSaver_ = session_.connect(kScreenSaverService, QString(), kScreenSaverInterface,
                                            "ActiveChanged", this, SLOT(OnActiveChanged(bool)));
  if (system_.isConnected()) FindSession();
}

TSessionLockWatch::~TSessionLockWatch() {
  if (watchingScreenSaver_)
    session_.disconnect(kScreenSaverService, QString(), kScreenSaverInterface, "ActiveChanged",
                        this, SLOT(OnActiveChanged(bool)));
  if (watchingSessionLock_)
    system_.disconnect(kLogindService, sessionPath_, kLogindSession, "Lock", this, SLOT(OnLock()));
}

void TSessionLockWatch::FindSession() {
  // A program started outside the session's process tree (a user service) has no session of its
  // own; the session named in the environment is then the one to follow.
  const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
  AskForSession("GetSessionByPID", QVariant::fromValue(static_cast<uint>(::getpid())),
                [this, sessionId] {
                  if (!sessionId.isEmpty()) AskForSession("GetSession", sessionId, nullptr);
                });
}

void TSessionLockWatch::AskForSession(const QString& method, const QVariant& argument,
                                      std::function<void()> fallback) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
  call << argument;
  // Asynchronous: a slow or hung logind must not hold up the window.
  auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, fallback = std::move(fallback)] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
            if (reply.isValid() && !reply.value().path().isEmpty())
              WatchSession(reply.value().path());
            else if (fallback)
              fallback();
          });
}

void TSessionLockWatch::WatchSession(const QString& path) {
  if (watchingSessionLock_) return;
  sessionPath_ = path;
  watchingSessionLock_ =
      system_.connect(kLogindService, sessionPath_, kLogindSession, "Lock", this, SLOT(OnLock()));
  if (watchingSessionLock_) emit SessionLockWatched();
}

void TSessionLockWatch::OnLock() {
  if (onLock_) onLock_();
}

void TSessionLockWatch::OnActiveChanged(bool active) {
  if (active && onLock_) onLock_();
}

} // namespace platform
