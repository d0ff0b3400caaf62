// tallowin-host's relay, with the browser on pipes and the program on socket pairs: lines in
// order both ways, refused frames answered, bad lines from the program dropped, a program that
// comes late or goes away, and the real socket.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "integration/browser_socket.h"
#include "integration/host_relay.h"
#include "integration/native_frames.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

std::string Frame(std::string_view json) { return *integration::EncodeFrame(json); }

std::string Location(const std::string& url) {
  return R"({"type":"location","url":")" + url + R"(","focused":true})";
}

// One line from `fd`, waiting at most `patience`; empty when none came or the end was reached.
std::string ReadLine(int fd, std::chrono::milliseconds patience = 5s) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
    char c = 0;
    if (::read(fd, &c, 1) != 1) return {};
    line += c;
    if (c == '\n') return line;
  }
}

// Whether `fd` has something to read (or its end) within `patience`.
bool Readable(int fd, std::chrono::milliseconds patience) {
  pollfd wait{fd, POLLIN, 0};
  return ::poll(&wait, 1, static_cast<int>(patience.count())) > 0;
}

// One frame the host wrote to the browser, waiting at most `patience` for it to begin; nothing
// when none came.
std::optional<std::string> ReadBrowserFrame(int fd, std::chrono::milliseconds patience = 5s) {
  if (!Readable(fd, patience)) return std::nullopt;
  std::uint32_t length = 0;
  if (::read(fd, &length, sizeof length) != sizeof length) return std::nullopt;
  std::string text(length, '\0');
  for (size_t done = 0; done < length;) {
    const ssize_t n = ::read(fd, text.data() + done, length - done);
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return text;
}

// A host on a thread of its own: the browser writes to `browser`, reads frames from `errors`;
// each connection it makes is a socket pair whose other end the test takes with NextProgram().
class RunningHost {
public:
  RunningHost() {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    browser_ = in[1];
    errors_ = out[0];
    settings_.Input = in[0];
    settings_.Output = out[1];
    settings_.BrowserProcess = 4321;
    settings_.RetryInterval = 20ms;
    settings_.Connect = [this] {
      std::lock_guard lock(mutex_);
      if (!programRuns_) return -1;
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
      programEnds_.push_back(pair[1]);
      return pair[0];
    };
  }
  ~RunningHost() {
    CloseBrowser();
    if (result_.valid()) result_.wait();
    ::close(settings_.Input);
    ::close(settings_.Output);
    ::close(errors_);
    for (int fd : programEnds_)
      ::close(fd);
  }

  void Start() {
    result_ = std::async(std::launch::async, [this] { return integration::RunHost(settings_); });
  }
  void ProgramRuns(bool runs) {
    std::lock_guard lock(mutex_);
    programRuns_ = runs;
  }
  // The program's end of the latest connection, waiting for one to be made.
  int Program(size_t connection) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (programEnds_.size() > connection) return programEnds_[connection];
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the host did not connect";
    return -1;
  }
  void Send(const std::string& bytes) { ASSERT_TRUE(integration::WriteAll(browser_, bytes)); }
  void CloseBrowser() {
    if (browser_ >= 0) ::close(browser_);
    browser_ = -1;
  }
  // The exit code, once the host has ended.
  std::optional<int> Ended(std::chrono::milliseconds patience = 5s) {
    if (result_.wait_for(patience) != std::future_status::ready) return std::nullopt;
    return result_.get();
  }
  int errors() const { return errors_; }

private:
  integration::THostSettings settings_;
  int browser_ = -1;
  int errors_ = -1;
  std::mutex mutex_;
  bool programRuns_ = true;
  std::vector<int> programEnds_;
  std::future<int> result_;
};

TEST(HostRelay, RelaysEachMessageAsALineAfterTheHello) {
  RunningHost host;
  host.Start();
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  host.Send(Frame(Location("https://a.example/")));
  EXPECT_EQ(ReadLine(program), Location("https://a.example/") + "\n");
  host.Send(Frame("{\"type\":\"other\",\n\"n\":1}"));
  EXPECT_EQ(ReadLine(program), "{\"type\":\"other\", \"n\":1}\n");
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

TEST(HostRelay, AnswersARefusedFrameAndGoesOn) {
  RunningHost host;
  host.Start();
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  host.Send(Frame("[not an object]"));
  std::uint32_t length = 0;
  ASSERT_TRUE(Readable(host.errors(), 5s));
  ASSERT_EQ(::read(host.errors(), &length, sizeof length), 4);
  std::string reply(length, '\0');
  ASSERT_EQ(::read(host.errors(), reply.data(), length), static_cast<ssize_t>(length));
  EXPECT_EQ(nlohmann::json::parse(reply)["type"], "error");
  // The refused frame never reaches the program; the next one does.
  host.Send(Frame(Location("https://b.example/")));
  EXPECT_EQ(ReadLine(program), Location("https://b.example/") + "\n");
}

TEST(HostRelay, PassesTheProgramsLinesToTheBrowserInOrder) {
  RunningHost host;
  host.Start();
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  const std::string captured = R"({"type":"captured","id":1,"accepted":true})";
  const std::string filled = R"({"type":"filled","id":2,"url":"https://a.example/","value":"x"})";
  // Two lines in one write, then one line in pieces.
  ASSERT_TRUE(integration::WriteAll(program, captured + "\n" + filled + "\n{\"type\":"));
  EXPECT_EQ(ReadBrowserFrame(host.errors()), captured);
  EXPECT_EQ(ReadBrowserFrame(host.errors()), filled);
  EXPECT_FALSE(Readable(host.errors(), 50ms));
  ASSERT_TRUE(integration::WriteAll(program, "\"filled\",\"id\":3}\n"));
  EXPECT_EQ(ReadBrowserFrame(host.errors()), R"({"type":"filled","id":3})");
  // The other way still works.
  host.Send(Frame(Location("https://b.example/")));
  EXPECT_EQ(ReadLine(program), Location("https://b.example/") + "\n");
}

TEST(HostRelay, DropsProgramLinesABrowserWouldRefuse) {
  RunningHost host;
  host.Start();
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  const std::string spaces(integration::kMaxHostFrame, ' ');
  const std::vector<std::string> refused = {
      "",
      "not json",
      R"([{"type":"filled"}])",
      R"("text")",
      "{\"type\":\"filled\"",
      // An object, then a NUL: a parser that stops at the NUL would take it.
      std::string("{\"type\":\"filled\"}\0 rest", 23),
      "{\"value\":\"\xff\"}",
      // Valid JSON, but over the limit; the tail past the limit alone would be a message.
      spaces + R"({"type":"tail"})",
  };
  for (const std::string& line : refused) {
    SCOPED_TRACE(line.substr(0, 40));
    const std::string good = R"({"type":"filled","id":)" + std::to_string(line.size()) + "}";
    // The program's end blocks on the long line until the host has read it all.
    auto written = std::async(std::launch::async, [&] {
      return integration::WriteAll(program, line + "\n" + good + "\n");
    });
    EXPECT_EQ(ReadBrowserFrame(host.errors()), good);
    EXPECT_TRUE(written.get());
  }
  // A line of just the limit goes through.
  const std::string longest = spaces.substr(0, spaces.size() - 2) + "{}";
  auto written = std::async(std::launch::async,
                            [&] { return integration::WriteAll(program, longest + "\n"); });
  EXPECT_EQ(ReadBrowserFrame(host.errors()), longest);
  EXPECT_TRUE(written.get());
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

TEST(HostRelay, ForgetsHalfALineFromAProgramThatWent) {
  RunningHost host;
  host.Start();
  int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  ASSERT_TRUE(integration::WriteAll(program, R"({"type":"filled","id":1})"));
  ::shutdown(program, SHUT_RDWR);
  program = host.Program(1);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  ASSERT_TRUE(integration::WriteAll(program, "{\"type\":\"filled\",\"id\":2}\n"));
  EXPECT_EQ(ReadBrowserFrame(host.errors()), R"({"type":"filled","id":2})");
}

TEST(HostRelay, AProgramThatStartsLaterGetsOnlyTheLatestLocation) {
  RunningHost host;
  host.ProgramRuns(false);
  host.Start();
  host.Send(Frame(Location("https://first.example/")));
  host.Send(Frame(Location("https://second.example/")));
  host.Send(Frame(R"({"type":"other"})"));
  std::this_thread::sleep_for(50ms);
  // Without any further message from the browser, the host tries again on its own.
  host.ProgramRuns(true);
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  EXPECT_EQ(ReadLine(program), Location("https://second.example/") + "\n");
  EXPECT_FALSE(Readable(program, 100ms));
}

TEST(HostRelay, ReconnectsWhenTheProgramGoesAndComesBack) {
  RunningHost host;
  host.Start();
  int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  host.Send(Frame(Location("https://kept.example/")));
  EXPECT_EQ(ReadLine(program), Location("https://kept.example/") + "\n");
  host.ProgramRuns(false);
  ::shutdown(program, SHUT_RDWR);
  std::this_thread::sleep_for(50ms);
  host.ProgramRuns(true);
  program = host.Program(1);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  EXPECT_EQ(ReadLine(program), Location("https://kept.example/") + "\n");
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

TEST(HostRelay, AnswersRequestsThatReachNoProgram) {
  RunningHost host;
  host.ProgramRuns(false);
  host.Start();
  host.Send(Frame(R"({"type":"capture","id":3,"command":"PASSWORD=x"})"));
  EXPECT_EQ(ReadBrowserFrame(host.errors()),
            R"({"accepted":false,"id":3,"message":"Tallowin is not running.","type":"captured"})");
  host.Send(Frame(R"({"type":"fill","id":4,"field":"username","url":"https://a.example/"})"));
  EXPECT_EQ(ReadBrowserFrame(host.errors()),
            R"({"id":4,"message":"Tallowin is not running.","type":"filled",)"
            R"("url":"https://a.example/"})");
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

// A browser never puts text on the clipboard through the program: the host answers the request
// itself and passes on only what follows it.
TEST(HostRelay, RefusesClipboardRequestsFromTheBrowser) {
  RunningHost host;
  host.Start();
  const int program = host.Program(0);
  EXPECT_EQ(ReadLine(program), integration::HelloLine(4321));
  for (const char* clip : {R"({"type":"clip","id":1,"value":"pasted","seconds":60})",
                           R"({"seconds":60,"value":"pasted","type":"cl\u0069p"})"}) {
    host.Send(Frame(clip));
    const auto answer = ReadBrowserFrame(host.errors());
    ASSERT_TRUE(answer) << clip;
    EXPECT_EQ(nlohmann::json::parse(*answer)["type"], "error") << clip;
  }
  host.Send(Frame(Location("https://after.example/")));
  EXPECT_EQ(ReadLine(program), Location("https://after.example/") + "\n");
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

TEST(HostRelay, EndsAtEndOfInputWithoutAProgram) {
  RunningHost host;
  host.ProgramRuns(false);
  host.Start();
  host.Send(Frame(Location("https://nobody.example/")));
  host.CloseBrowser();
  EXPECT_EQ(host.Ended(), 0);
}

TEST(BrowserSocket, ConnectsOnlyWhereSomeoneListens) {
  testing_support::TempDir dir;
  const std::string path = dir.File("browser.sock");
  EXPECT_EQ(integration::ConnectToProgram(path), -1);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Bound but not listening: refused, as a socket left by a program that crashed.
  EXPECT_EQ(integration::ConnectToProgram(path), -1);
  ASSERT_EQ(::listen(listener, 4), 0);
  const int connected = integration::ConnectToProgram(path);
  EXPECT_GE(connected, 0);
  const int accepted = ::accept(listener, nullptr, nullptr);
  const auto peer = integration::PeerOf(accepted);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->User, ::getuid());
  EXPECT_EQ(peer->Process, ::getpid());
  ::close(accepted);
  ::close(connected);
  ::close(listener);
}

TEST(BrowserSocket, LivesInTheRuntimeFolderOrBesideTheInstanceSocket) {
  testing_support::TempDir dir;
  const std::string runtime = dir.Path().string();
  struct Case {
    lx::Environment env;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {{{"XDG_RUNTIME_DIR", runtime}, {"HOME", "/home/u"}}, runtime + "/tallowin/browser.sock"},
      {{{"XDG_RUNTIME_DIR", "relative"}, {"HOME", "/home/u"}},
       "/home/u/.cache/tallowin/browser.sock"},
      {{{"XDG_RUNTIME_DIR", runtime + "/missing"}, {"XDG_CACHE_HOME", "/c"}},
       "/c/tallowin/browser.sock"},
      {{{"HOME", "relative"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(integration::BrowserSocketPath(c.env), c.path);
}

} // namespace
