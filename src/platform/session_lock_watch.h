// Hears the desktop session lock (logind's Lock of this process's session, on the system bus) and
// the screen saver start (org.freedesktop.ScreenSaver's ActiveChanged(true), on the session bus).
// Where a bus or a service is missing nothing is heard and nothing is said.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

class QDBusPendingCallWatcher;

namespace platform {

inline constexpr const char* kLogindService = "org.freedesktop.login1";
inline constexpr const char* kLogindPath = "/org/freedesktop/login1";
inline constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
inline constexpr const char* kLogindSession = "org.freedesktop.login1.Session";
inline constexpr const char* kScreenSaverService = "org.freedesktop.ScreenSaver";

class TSessionLockWatch : public QObject {
  Q_OBJECT
public:
  // Watches the system and the session bus.
  explicit TSessionLockWatch(std::function<void()> onLock, QObject* parent = nullptr);
  // Watches these connections in their place.
  TSessionLockWatch(std::function<void()> onLock, QDBusConnection systemBus,
                    QDBusConnection sessionBus, QObject* parent = nullptr);
  ~TSessionLockWatch() override;

  // True once the screen saver's signal, or the lock of this session, is listened for.
  bool WatchingScreenSaver() const { return watchingScreenSaver_; }
  bool WatchingSessionLock() const { return watchingSessionLock_; }

signals:
  // The lock of this session is listened for (logind answered with the session).
  void SessionLockWatched();

private slots:
  void OnLock();
  void OnActiveChanged(bool active);

private:
  void FindSession();
  // Asks logind for a session (GetSessionByPID or GetSession); `fallback` runs when it fails.
  void AskForSession(const QString& method, const QVariant& argument,
                     std::function<void()> fallback);
  void WatchSession(const QString& path);

  std::function<void()> onLock_;
  QDBusConnection system_;
  QDBusConnection session_;
  QString sessionPath_;
  bool watchingScreenSaver_ = false;
  bool watchingSessionLock_ = false;
};

} // namespace platform
