// The single-instance socket: two copies in one process (the second on a thread of its own), the
// peer's user id, a socket left by a crashed copy, a copy that does not answer, and the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/single_instance.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::THandOffResult;
using platform::TInstanceRole;

// Runs `work` on a thread while this thread's event loop turns, as the first copy's would.
template <class T> T WhileServing(std::function<T()> work) {
  // With launch::async, work runs on its own thread. This thread meanwhile turns its event loop,
  // so a server living here can accept and answer. After 10 s the loop stops, and get() then
  // blocks until work returns.
  auto result = std::async(std::launch::async, std::move(work));
  QElapsedTimer waited;
  waited.start();
  while (result.wait_for(0ms) != std::future_status::ready && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return result.get();
}

// Ten turns of up to 10 ms each let queued deliveries from the server reach the handler before the
// test looks at received.
void PumpEvents() {
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A bound AF_UNIX socket; with listening, connections wait in its backlog and are never answered.
int BindSocket(const std::string& path, bool listening) {
  // With listening, connects succeed into a backlog of 4 and are never accepted. Without it,
  // connects to the path are refused. A closed socket leaves its file behind either way.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  if (listening) {
    EXPECT_EQ(::listen(fd, 4), 0);
  }
  return fd;
}

class SingleInstance : public testing::Test {
protected:
  SingleInstance() { testing_support::EnsureApp(); }

  // The path lies in the test's own temporary folder, so each test starts without a socket file.
  std::string SocketPath() const { return tmp.File("LXTALLOWIN10"); }

  // The handler records the message, then waits up to 3 s (300 × 10 ms) for clientReplied. The
  // client thread sets that flag only after its hand-off returns, so a true entry shows the server
  // had replied before calling the handler. If the handler ran first, the reply would be held up
  // and the wait would time out, recording false.
  platform::TSingleInstanceServer MakeServer() {
    return platform::TSingleInstanceServer([this](const app::main_window::THandOffMessage& m) {
      received.push_back(m);
      // Without this loop turning, the sender can only be released by a reply already sent.
      for (int i = 0; i < 300 && !clientReplied; ++i)
        std::this_thread::sleep_for(10ms);
      repliedBeforeHandler.push_back(clientReplied.load());
    });
  }

  // A failure's reason is written into why. clientReplied is set only once the call has returned,
  // which is what the handler waits for.
  THandOffResult SecondCopy(const std::string& file) {
    return WhileServing<THandOffResult>([this, file] {
      auto r = platform::HandOffToRunningCopy(SocketPath(), app::main_window::MakeHandOff(file), 5s,
                                              &why);
      clientReplied = true;
      return r;
    });
  }

  testing_support::TempDir tmp;
  std::vector<app::main_window::THandOffMessage> received;
  // One entry per handler call: whether the client had already returned before the handler gave up
  // waiting.
  std::vector<bool> repliedBeforeHandler;
  // Atomic because the worker thread writes it while the handler reads it on the main thread.
  std::atomic<bool> clientReplied{false};
  std::string why;
};

TEST_F(SingleInstance, SecondCopyHandsItsFileToTheFirst) {
  auto first = MakeServer();
  std::string note;
  // With nothing at the socket, the initial hand-off finds no copy, so this copy listens and
  // reports First.
  ASSERT_EQ(platform::StartSingleInstance(first, SocketPath(), app::main_window::MakeHandOff(""),
                                          2s, &note),
            TInstanceRole::First)
      << note;
  EXPECT_TRUE(first.Listening());

  EXPECT_EQ(SecondCopy("/home/u/Other File.ack"), THandOffResult::HandedOff) << why;
  PumpEvents();
  ASSERT_EQ(received.size(), 1u);
  // DwData 51 marks a message that carries a file name. At 445, an empty name travels as DwData 50
  // with Text "?".
  EXPECT_EQ(received[0].DwData, 51u);
  EXPECT_EQ(app::main_window::HandedOffFileName(received[0]), "/home/u/Other File.ack");
  // The sender had its reply before the handler (and any dialog it opens) ran.
  EXPECT_TRUE(repliedBeforeHandler[0]);

  // Reset so the second hand-off's handler waits for its own client's return, not the first one's.
  clientReplied = false;
  EXPECT_EQ(SecondCopy(""), THandOffResult::HandedOff) << why;
  PumpEvents();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].DwData, 50u);
  EXPECT_EQ(received[1].Text, "?");
}

// Names once arrived cut at 255 bytes; a path as long as the system allows arrives whole.
TEST_F(SingleInstance, ALongPathArrivesWhole) {
  auto first = MakeServer();
  ASSERT_TRUE(first.Listen(SocketPath()));
  // Traced: sizes run 1, 3, …, 199 through two-byte é sequences, then one "/" makes 200. From
  // there the size stays even, so no other "/" is added. The loop ends at 4096, and resize drops
  // the second byte of the last é. The name must still arrive byte for byte.
  std::string path = "/";
  while (path.size() < 4095)
    path += path.size() % 200 == 199 ? "/" : "\xC3\xA9";
  path.resize(4095);
  EXPECT_EQ(SecondCopy(path), THandOffResult::HandedOff) << why;
  PumpEvents();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(app::main_window::HandedOffFileName(received[0]), path);
}

TEST_F(SingleInstance, MalformedMessagesAreRefusedUnanswered) {
  auto first = MakeServer();
  ASSERT_TRUE(first.Listen(SocketPath()));
  auto wire = [](uint32_t dwData, uint32_t length, const std::string& text) {
    // dwData and the length, little-endian, then the text.
    std::string bytes(8, '\0');
    // Byte i of each field holds bits 8i to 8i+7. For example, 51 becomes 33 00 00 00 and 6
    // becomes 06 00 00 00.
    for (int i = 0; i < 4; ++i) {
      bytes[i] = static_cast<char>(dwData >> (8 * i));
      bytes[4 + i] = static_cast<char>(length >> (8 * i));
    }
    bytes += text;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  // Each case breaks one rule of the message. One uses a dwData other than 50 or 51. One uses a
  // length far beyond any name. Two use a length shorter or longer than the bytes sent. One puts a
  // zero byte inside the name.
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"unknown dwData", wire(7, 6, "/a.ack")},
      {"length beyond the maximum", wire(51, 0x7FFFFFFF, "/a.ack")},
      {"more bytes than the length", wire(51, 2, "/a.ack")},
      {"zero byte in the name", wire(51, 6, std::string("/a\0ack", 6))},
      {"fewer bytes than the length", wire(51, 60, "/a.ack")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The raw client runs on a worker thread. n stays -2 if connect or a full send fails, so those
    // cases fail the check below. recv returning 1 would mean the reply byte came back; 0 or -1
    // means the server closed or reset the connection.
    const ssize_t reply = WhileServing<ssize_t>([this, bytes = c.bytes] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, SocketPath().c_str());
      ssize_t n = -2;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
              static_cast<ssize_t>(bytes.size())) {
        char byte = 0;
        n = ::recv(fd, &byte, 1, 0);
      }
      ::close(fd);
      return n;
    });
    // Closed (or reset) without the reply byte.
    EXPECT_TRUE(reply == 0 || reply == -1) << reply;
  }
  // No malformed message may have reached the handler, even after the queue has been drained.
  PumpEvents();
  EXPECT_TRUE(received.empty());
  // The listener still serves well-formed messages.
  EXPECT_EQ(SecondCopy("/d.ack"), THandOffResult::HandedOff) << why;
}

// Here a second server object plays the second copy. Its start finds first answering, so it hands
// the file off, reports HandedOff and never listens.
TEST_F(SingleInstance, SecondCopyThroughStartSingleInstanceEndsAfterTheHandOff) {
  auto first = MakeServer();
  ASSERT_TRUE(first.Listen(SocketPath()));
  auto second = MakeServer();
  std::string note;
  TInstanceRole role = WhileServing<TInstanceRole>([&] {
    return platform::StartSingleInstance(second, SocketPath(),
                                         app::main_window::MakeHandOff("/a.ack"), 5s, &note);
  });
  EXPECT_EQ(role, TInstanceRole::HandedOff) << note;
  EXPECT_FALSE(second.Listening());
  PumpEvents();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(app::main_window::HandedOffFileName(received[0]), "/a.ack");
}

TEST_F(SingleInstance, ConnectionsOfAnotherUserAreRefused) {
  auto first = MakeServer();
  ASSERT_TRUE(first.Listen(SocketPath()));
  // AllowedUser is checked against the connecting peer's user id. getuid()+1 makes the test's own
  // connection a foreign one, so the server refuses it and the client reports Failed.
  first.AllowedUser = ::getuid() + 1;
  EXPECT_EQ(SecondCopy("/secret.ack"), THandOffResult::Failed);
  EXPECT_EQ(why, "The running copy refused the hand-off.");
  PumpEvents();
  EXPECT_TRUE(received.empty());
}

TEST_F(SingleInstance, PeerUserIdIsThisUserForOwnConnections) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Both ends of a socketpair belong to this process, so the peer's id is this user's. An invalid
  // descriptor gives nullopt.
  EXPECT_EQ(platform::PeerUserId(pair[0]), ::getuid());
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_EQ(platform::PeerUserId(-1), std::nullopt);
}

TEST_F(SingleInstance, ListenerOfAnotherUserGetsNoFileName) {
  // Only root can switch to user 65534. Opening the folder to all lets that user create its socket
  // there.
  if (::getuid() != 0) GTEST_SKIP() << "needs to switch to another user";
  std::filesystem::permissions(tmp.Path(), std::filesystem::perms::all);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  // The child, as user 65534, binds and listens, then signals readiness over the pipe. It accepts
  // one connection and exits 2 if any byte arrives. It exits 0 if the client closes without
  // sending, or if the accept fails.
  if (child == 0) {
    if (::setuid(65534) != 0) _exit(1);
    int fd = BindSocket(SocketPath(), true);
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    // Reads whatever arrives, so that a name sent would be seen.
    int peer = ::accept(fd, nullptr, nullptr);
    char buffer[300];
    _exit(peer >= 0 && ::read(peer, buffer, sizeof buffer) > 0 ? 2 : 0);
  }
  char c = 0;
  // The parent waits for the child's byte, so the other user's socket exists before the hand-off
  // tries it.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(platform::HandOffToRunningCopy(SocketPath(), app::main_window::MakeHandOff("/x.ack"),
                                           2s, &why),
            THandOffResult::Failed);
  EXPECT_EQ(why, SocketPath() + " belongs to another user.");
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Status 2 means the name reached the other user's listener. Status 1 means the child's setuid
  // or pipe write failed.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener received data";
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SingleInstance, SocketLeftByACrashedCopyIsReplaced) {
  ::close(BindSocket(SocketPath(), true));
  // With nobody listening, a connect to the left-over file is refused, which the hand-off reports
  // as NoCopyRunning. StartSingleInstance below must then replace the file and listen.
  ASSERT_TRUE(std::filesystem::exists(SocketPath()));
  EXPECT_EQ(platform::HandOffToRunningCopy(SocketPath(), app::main_window::MakeHandOff(""), 2s),
            THandOffResult::NoCopyRunning);

  auto first = MakeServer();
  std::string note;
  ASSERT_EQ(platform::StartSingleInstance(first, SocketPath(), app::main_window::MakeHandOff(""),
                                          2s, &note),
            TInstanceRole::First)
      << note;
  EXPECT_EQ(SecondCopy("/b.ack"), THandOffResult::HandedOff) << why;
  PumpEvents();
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(SingleInstance, ListeningIsRefusedWhileAnotherCopyAnswers) {
  auto first = MakeServer();
  ASSERT_TRUE(first.Listen(SocketPath()));
  auto second = MakeServer();
  std::string reason;
  // The second Listen finds the socket answering. It refuses and leaves the socket in place rather
  // than replacing it.
  EXPECT_FALSE(second.Listen(SocketPath(), &reason));
  EXPECT_EQ(reason, "Another copy listens at " + SocketPath() + ".");
  // The first copy still listens at its own socket.
  EXPECT_EQ(SecondCopy(""), THandOffResult::HandedOff) << why;
}

TEST_F(SingleInstance, AFileThatIsNoSocketIsLeftAlone) {
  { std::ofstream(SocketPath()) << "keep"; }
  auto first = MakeServer();
  std::string reason;
  EXPECT_FALSE(first.Listen(SocketPath(), &reason));
  EXPECT_EQ(reason, SocketPath() + " exists and is not a socket.");
  EXPECT_TRUE(std::filesystem::is_regular_file(SocketPath()));
}

TEST_F(SingleInstance, CopyThatDoesNotAnswerLetsTheSecondStartOnItsOwn) {
  // The connect lands in the silent socket's backlog but no reply comes within 200 ms, so the
  // result is NoAnswer rather than NoCopyRunning.
  int silent = BindSocket(SocketPath(), true);
  EXPECT_EQ(platform::HandOffToRunningCopy(SocketPath(), app::main_window::MakeHandOff("/c.ack"),
                                           200ms, &why),
            THandOffResult::NoAnswer);

  auto second = MakeServer();
  std::string note;
  // The hand-off times out after 1 s, so this copy runs Alone. It does not listen, because the
  // path still belongs to the silent copy. The note gives the wait in whole seconds.
  EXPECT_EQ(platform::StartSingleInstance(second, SocketPath(), app::main_window::MakeHandOff(""),
                                          1s, &note),
            TInstanceRole::Alone);
  EXPECT_EQ(note, "The running copy of Tallowin did not answer within 1 seconds; this copy starts "
                  "on its own.");
  EXPECT_FALSE(second.Listening());
  ::close(silent);
}

TEST_F(SingleInstance, SocketFolderIsTheRuntimeFolderOrAPrivateCacheFolder) {
  std::string why;
  // An absolute XDG_RUNTIME_DIR is used as it is, and HOME is not consulted.
  lx::Environment env{{"XDG_RUNTIME_DIR", tmp.Path().string()}, {"HOME", "/nonexistent"}};
  EXPECT_EQ(platform::InstanceSocketFolder(env, &why), tmp.Path().string());

  // A relative runtime folder does not count; the cache folder is made private.
  const std::string home = tmp.File("home");
  std::filesystem::create_directories(home + "/.cache/tallowin");
  ::chmod((home + "/.cache/tallowin").c_str(), 0755);
  // The relative "run" is passed over. The folder falls back to HOME/.cache/tallowin, and its 0755
  // is tightened to 0700.
  env = {{"XDG_RUNTIME_DIR", "run"}, {"HOME", home}};
  EXPECT_EQ(platform::InstanceSocketFolder(env, &why), home + "/.cache/tallowin");
  struct stat st {};
  ASSERT_EQ(::stat((home + "/.cache/tallowin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // XDG_CACHE_HOME stands in for HOME/.cache. The tallowin folder is created under it with mode
  // 0700.
  env = {{"XDG_CACHE_HOME", tmp.File("cache")}, {"HOME", home}};
  EXPECT_EQ(platform::InstanceSocketFolder(env, &why), tmp.File("cache") + "/tallowin");
  ASSERT_EQ(::stat(tmp.File("cache/tallowin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // With neither runtime, cache nor home folder set, no folder is chosen and why explains the
  // failure.
  env = {};
  EXPECT_EQ(platform::InstanceSocketFolder(env, &why), std::nullopt);
  EXPECT_FALSE(why.empty());
}

TEST_F(SingleInstance, CacheFolderOfAnotherUserIsNeverUsed) {
  // Root hands the folder to user 65534. Even with mode 0700, a folder owned by someone else must
  // be rejected.
  if (::getuid() != 0) GTEST_SKIP() << "needs to give a folder away";
  const std::string cache = tmp.File("cache");
  std::filesystem::create_directories(cache + "/tallowin");
  ASSERT_EQ(::chown((cache + "/tallowin").c_str(), 65534, 65534), 0);
  ::chmod((cache + "/tallowin").c_str(), 0700);
  std::string why;
  EXPECT_EQ(platform::InstanceSocketFolder({{"XDG_CACHE_HOME", cache}}, &why), std::nullopt);
  EXPECT_EQ(why, cache + "/tallowin is not a folder that only this user can enter.");
}

TEST_F(SingleInstance, SocketIsRemovedWhenTheFirstCopyEnds) {
  {
    // Destroying the listening server at the end of this block must remove its socket file.
    auto first = MakeServer();
    ASSERT_TRUE(first.Listen(SocketPath()));
    EXPECT_TRUE(std::filesystem::exists(SocketPath()));
  }
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

} // namespace
