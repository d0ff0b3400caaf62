// The session lock watch on a private message bus, with a fake screen saver and a fake logind.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "platform/session_lock_watch.h"
#include "support/qt_app.h"

namespace {

// Starts `dbus-daemon --session --fork` and reads its address and process id.
struct Bus {
  Bus() {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
      skip = "no dbus-daemon on this machine (package dbus)";
      return;
    }
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!out) {
      skip = "dbus-daemon could not be started";
      return;
    }
    char line[512];
    if (std::fgets(line, sizeof line, out)) address = QString::fromUtf8(line).trimmed();
    if (std::fgets(line, sizeof line, out)) pid = std::atoi(line);
    ::pclose(out);
    if (address.isEmpty() || pid <= 0) skip = "dbus-daemon printed no address";
  }
  ~Bus() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  QDBusConnection Connect(const QString& name) const {
    return QDBusConnection::connectToBus(address, name);
  }

  QString address;
  pid_t pid = 0;
  std::string skip;
};

// Answers the two session look-ups of logind's manager as told, recording the calls.
class FakeLogind : public QDBusVirtualObject {
public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    calls.push_back(message.member() + " " + message.arguments().value(0).toString());
    const QString path = message.member() == "GetSessionByPID"
                             ? sessionOfPid
                             : sessionOfId.value(message.arguments().value(0).toString());
    if (path.isEmpty())
      connection.send(message.createErrorReply("org.freedesktop.login1.NoSuchSession", "none"));
    else
      connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    return true;
  }

  QString sessionOfPid;
  QMap<QString, QString> sessionOfId;
  QStringList calls;
};

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (wasSet_)
      qputenv(name_, saved_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  bool wasSet_;
  QByteArray saved_;
};

// Collects what Qt would print: an absent bus or service must say nothing.
std::vector<std::string> qtMessages;
void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
  qtMessages.push_back(text.toStdString());
}

class SessionLockWatch : public testing::Test {
protected:
  void SetUp() override {
    testing_support::EnsureApp();
    if (!bus.skip.empty()) GTEST_SKIP() << bus.skip;
    qtMessages.clear();
    previous = qInstallMessageHandler(Collect);
    watcherBus = bus.Connect("watcher");
    fake = bus.Connect("fake");
    ASSERT_TRUE(watcherBus.isConnected());
    ASSERT_TRUE(fake.isConnected());
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    QDBusConnection::disconnectFromBus("watcher");
    QDBusConnection::disconnectFromBus("fake");
  }
  void Emit(const QString& path, const QString& interface, const QString& name,
            const QVariantList& args = {}) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(args);
    ASSERT_TRUE(fake.send(signal));
  }
  // Signals of one sender are heard in order: once a marker sent last has been heard, every
  // signal before it has been handled.
  void Settle() {
    // A slot of QObject itself (deleteLater) is not called from the bus: a timer's is.
    QTimer marker;
    ASSERT_TRUE(watcherBus.connect(QString(), "/marker", "org.tallowin.Test", "Marker", &marker,
                                   SLOT(start(int))));
    SyncWithBus();
    Emit("/marker", "org.tallowin.Test", "Marker", {3600000});
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.isActive(); }, 10000));
    watcherBus.disconnect(QString(), "/marker", "org.tallowin.Test", "Marker", &marker,
                          SLOT(start(int)));
  }
  // The bus handles a connection's messages in order: after this answer it has taken every match
  // rule the watching connection asked for.
  void SyncWithBus() {
    const QDBusMessage reply = watcherBus.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  Bus bus;
  QtMessageHandler previous = nullptr;
  QDBusConnection watcherBus{QString()};
  QDBusConnection fake{QString()};
  int locks = 0;
};

TEST_F(SessionLockWatch, TheScreenSaverStartingHidesAndItsEndDoesNot) {
  // The screen saver appears after the watch began (it was absent at start).
  platform::TSessionLockWatch watch([&] { ++locks; }, QDBusConnection(QString()), watcherBus);
  EXPECT_TRUE(watch.WatchingScreenSaver());
  ASSERT_TRUE(fake.registerService(platform::kScreenSaverService));
  SyncWithBus();

  Emit("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
  Emit("/org/freedesktop/ScreenSaver", "org.freedesktop.OtherSaver", "ActiveChanged", {true});
  Settle();
  EXPECT_EQ(locks, 0);
  Emit("/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
  Emit("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
  Settle();
  EXPECT_EQ(locks, 2);
  EXPECT_TRUE(qtMessages.empty()) << qtMessages.front();
}

TEST_F(SessionLockWatch, ThisProcessSessionsLockHidesAndOthersDoNot) {
  struct Case {
    const char* what;
    QString ofPid;      // GetSessionByPID's answer; empty: no session for the process
    QString xdgSession; // $XDG_SESSION_ID
    QString ofId;       // GetSession's answer for it
    QStringList calls;
  };
  const QString pid = QString::number(::getpid());
  const Case cases[] = {
      {"by the process id",
       "/org/freedesktop/login1/session/_31",
       "",
       "",
       {"GetSessionByPID " + pid}},
      {"by the environment when the process has none",
       "",
       "c7",
       "/org/freedesktop/login1/session/c7",
       {"GetSessionByPID " + pid, "GetSession c7"}},
  };
  FakeLogind logind;
  ASSERT_TRUE(fake.registerService(platform::kLogindService));
  ASSERT_TRUE(fake.registerVirtualObject(platform::kLogindPath, &logind));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logind.calls.clear();
    logind.sessionOfPid = c.ofPid;
    logind.sessionOfId.clear();
    if (!c.xdgSession.isEmpty()) logind.sessionOfId[c.xdgSession] = c.ofId;
    const ScopedEnv sessionId("XDG_SESSION_ID", c.xdgSession.toUtf8());
    locks = 0;

    platform::TSessionLockWatch watch([&] { ++locks; }, watcherBus, QDBusConnection(QString()));
    EXPECT_FALSE(watch.WatchingScreenSaver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.WatchingSessionLock(); }, 10000));
    EXPECT_EQ(logind.calls, c.calls);
    SyncWithBus();

    const QString ours = c.ofPid.isEmpty() ? c.ofId : c.ofPid;
    Emit("/org/freedesktop/login1/session/_99", platform::kLogindSession, "Lock");
    Emit(ours, platform::kLogindSession, "Unlock");
    Settle();
    EXPECT_EQ(locks, 0);
    Emit(ours, platform::kLogindSession, "Lock");
    Settle();
    EXPECT_EQ(locks, 1);
  }
  fake.unregisterObject(platform::kLogindPath);
  EXPECT_TRUE(qtMessages.empty()) << qtMessages.front();
}

TEST_F(SessionLockWatch, NoBusAndNoServiceChangeNothing) {
  {
    platform::TSessionLockWatch watch([&] { ++locks; }, QDBusConnection(QString()),
                                      QDBusConnection(QString()));
    EXPECT_FALSE(watch.WatchingScreenSaver());
    EXPECT_FALSE(watch.WatchingSessionLock());
  }
  // A bus without logind: the look-up fails quietly; the screen saver's watch stands.
  const ScopedEnv sessionId("XDG_SESSION_ID", "c1");
  platform::TSessionLockWatch watch([&] { ++locks; }, watcherBus, watcherBus);
  EXPECT_TRUE(watch.WatchingScreenSaver());
  // A round trip through the bus after the look-up: its answer has arrived by then.
  QDBusMessage ping = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping");
  bool answered = false;
  QDBusPendingCallWatcher pong(watcherBus.asyncCall(ping));
  QObject::connect(&pong, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
  EXPECT_FALSE(watch.WatchingSessionLock());
  EXPECT_EQ(locks, 0);
  EXPECT_TRUE(qtMessages.empty()) << qtMessages.front();
}

TEST(SessionLockWatchWithoutBuses, SaysNothing) {
  testing_support::EnsureApp();
  const ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tallowin-system-bus");
  const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS",
                          "unix:path=/nonexistent/tallowin-session-bus");
  qtMessages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Collect);
  {
    int locks = 0;
    platform::TSessionLockWatch watch([&] { ++locks; });
    QTest::qWait(0);
    EXPECT_FALSE(watch.WatchingScreenSaver());
    EXPECT_FALSE(watch.WatchingSessionLock());
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(qtMessages.empty()) << qtMessages.front();
}

} // namespace
