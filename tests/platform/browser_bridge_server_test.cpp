// The program's listener for browser hosts: several hosts at once, each from this user, lines cut
// anywhere, another user refused, a stale socket replaced, and a real host relaying a frame.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "integration/browser_requests.h"
#include "integration/browser_socket.h"
#include "integration/host_relay.h"
#include "integration/native_frames.h"
#include "platform/browser_bridge_server.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Turns the event loop until `done` holds or `patience` has passed; whether it holds.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = 5s) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > patience.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

std::string Location(const std::string& browser, const std::string& url) {
  return R"({"type":"location","browser":")" + browser + R"(","url":")" + url +
         R"(","title":"T","focused":true})" + "\n";
}

class BrowserBridgeServer : public testing::Test {
protected:
  void SetUp() override {
    testing_support::EnsureApp();
    path_ = dir_.File("tallowin/browser.sock");
  }
  testing_support::TempDir dir_;
  std::string path_;
  integration::TBrowserReports reports_;
};

TEST_F(BrowserBridgeServer, ServesTwoHostsAtOnce) {
  platform::TBrowserBridgeServer server(reports_);
  int changes = 0;
  server.OnReport = [&] { ++changes; };
  ASSERT_TRUE(server.Listen(path_));
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("tallowin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const int chromium = integration::ConnectToProgram(path_);
  const int firefox = integration::ConnectToProgram(path_);
  ASSERT_GE(chromium, 0);
  ASSERT_GE(firefox, 0);
  Send(chromium, integration::HelloLine(100));
  Send(firefox, integration::HelloLine(200));
  Send(chromium, Location("chromium", "https://c.example/"));
  // A line may arrive in pieces.
  const std::string line = Location("firefox", "https://f.example/");
  Send(firefox, line.substr(0, 20));
  EXPECT_TRUE(PumpUntil([&] { return reports_.ForProcess(100).has_value(); }));
  Send(firefox, line.substr(20));
  ASSERT_TRUE(PumpUntil([&] { return reports_.ForProcess(200).has_value(); }));
  EXPECT_EQ(server.ConnectionCount(), 2u);
  EXPECT_EQ(reports_.ForProcess(100)->URL, "https://c.example/");
  EXPECT_EQ(reports_.ForProcess(200)->URL, "https://f.example/");
  EXPECT_EQ(reports_.FocusedBrowser()->Browser, "firefox");
  EXPECT_GT(changes, 0);
  // A line that changes nothing is not announced.
  const int announced = changes;
  Send(chromium, "{\"type\":\"later-kind\"}\n");
  PumpUntil([] { return false; }, 50ms);
  EXPECT_EQ(changes, announced);

  // A browser that closes takes its report with it.
  ::close(firefox);
  ASSERT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 1; }));
  EXPECT_FALSE(reports_.ForProcess(200));
  EXPECT_EQ(reports_.FocusedBrowser()->Browser, "chromium");
  ::close(chromium);
}

TEST_F(BrowserBridgeServer, ClosesConnectionsOfAnotherUserUnread) {
  platform::TBrowserBridgeServer server(reports_);
  server.AllowedUser = ::getuid() + 1;
  ASSERT_TRUE(server.Listen(path_));
  const int host = integration::ConnectToProgram(path_);
  ASSERT_GE(host, 0);
  ::send(host, "x", 1, MSG_NOSIGNAL);
  // The server closes its end: the host reads the end of the connection.
  char c;
  ASSERT_TRUE(PumpUntil([&] { return ::recv(host, &c, 1, MSG_DONTWAIT) == 0; }));
  EXPECT_EQ(server.ConnectionCount(), 0u);
  ::close(host);
}

TEST_F(BrowserBridgeServer, ReplacesAStaleSocketButNotALiveOne) {
  {
    platform::TBrowserBridgeServer first(reports_);
    ASSERT_TRUE(first.Listen(path_));
    platform::TBrowserBridgeServer second(reports_);
    std::string why;
    EXPECT_FALSE(second.Listen(path_, &why));
    EXPECT_NE(why.find("listens"), std::string::npos) << why;
  }
  EXPECT_FALSE(std::filesystem::exists(path_)) << "the listener removes its socket";
  // A bound socket nobody listens on, as a crashed program leaves it.
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path_.c_str());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  platform::TBrowserBridgeServer server(reports_);
  std::string why;
  EXPECT_TRUE(server.Listen(path_, &why)) << why;
  EXPECT_GE(integration::ConnectToProgram(path_), 0);
}

TEST_F(BrowserBridgeServer, DropsAHostThatNeverEndsALine) {
  platform::TBrowserBridgeServer server(reports_);
  ASSERT_TRUE(server.Listen(path_));
  const int host = integration::ConnectToProgram(path_);
  ASSERT_GE(host, 0);
  ASSERT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 1; }));
  auto flood = std::async(std::launch::async, [host] {
    const std::string chunk(1 << 20, 'x');
    size_t sent = 0;
    while (sent <= integration::kMaxBrowserFrame + (2u << 20)) {
      ssize_t n = ::send(host, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  });
  EXPECT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 0; }, 30s));
  flood.wait();
  ::close(host);
}

// The whole way from the browser's frame to the program's report, with the host that browsers
// start: well within the time a user waits after a page loads.
TEST_F(BrowserBridgeServer, AFrameFromTheBrowserReachesTheReportsQuickly) {
  platform::TBrowserBridgeServer server(reports_);
  ASSERT_TRUE(server.Listen(path_));
  int browser[2];
  ASSERT_EQ(::pipe(browser), 0);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  integration::THostSettings settings;
  settings.Input = browser[0];
  settings.Output = nowhere;
  settings.BrowserProcess = 300;
  settings.Connect = [this] { return integration::ConnectToProgram(path_); };
  auto host = std::async(std::launch::async, [&] { return integration::RunHost(settings); });
  ASSERT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 1; }));

  const std::string json =
      R"({"type":"location","browser":"chromium","url":"https://quick.example/","title":"Q","focused":true})";
  QElapsedTimer taken;
  taken.start();
  ASSERT_TRUE(integration::WriteAll(browser[1], *integration::EncodeFrame(json)));
  ASSERT_TRUE(PumpUntil([&] { return reports_.ForProcess(300).has_value(); }));
  EXPECT_LT(taken.elapsed(), 200);
  EXPECT_EQ(reports_.ForProcess(300)->URL, "https://quick.example/");

  ::close(browser[1]);
  EXPECT_EQ(host.get(), 0);
  ::close(browser[0]);
  ::close(nowhere);
  EXPECT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 0; }));
}

// Plays the main window: while the "editor" is open, what the test does then runs inside it, as
// the user's work runs in a modal editor's event loop.
struct EditingTarget : integration::IBrowserRequestTarget {
  void AddCapturedAccount(const integration::TCapturedForm& form) override {
    titles.push_back(std::string(lx::AnsiBytes(form.Title)));
    if (whileOpen) std::exchange(whileOpen, nullptr)();
  }
  integration::TFillAnswer FillRequest(integration::TFillField, const lx::AnsiString&) override {
    return {lx::Ansi("ann"), ""};
  }
  void FillAnswered(integration::TFillField, const std::string&) override {}
  std::string CopyToClipboard(const std::string& text, int seconds) override {
    copies.push_back(text + " for " + std::to_string(seconds) + " s");
    return {};
  }
  std::vector<std::string> titles;
  std::vector<std::string> copies;
  std::function<void()> whileOpen;
};

std::string ReadLineFrom(int fd) {
  std::string line;
  char c = 0;
  PumpUntil([&] {
    while (::recv(fd, &c, 1, MSG_DONTWAIT) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  });
  return line;
}

// A capture is answered on its own connection once the editor closes; one whose sender went away
// meanwhile is finished without an answer, and the listener serves on.
TEST_F(BrowserBridgeServer, AnswersACaptureWhenItsEditorClosesEvenIfItsSenderWent) {
  platform::TBrowserBridgeServer server(reports_);
  integration::TBrowserRequests requests;
  EditingTarget target;
  requests.SetTarget(&target);
  server.SetRequests(&requests);
  ASSERT_TRUE(server.Listen(path_));

  const int leaving = integration::ConnectToProgram(path_);
  const int staying = integration::ConnectToProgram(path_);
  ASSERT_GE(leaving, 0);
  ASSERT_GE(staying, 0);
  target.whileOpen = [&] {
    // While the first editor is open: its sender goes, and a second form waits its turn.
    ::close(leaving);
    Send(staying, std::string(R"({"type":"capture","id":2,"command":"TITLE=Two"})") + "\n");
    EXPECT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 1; }));
    EXPECT_EQ(target.titles.size(), 1u);
  };
  Send(leaving, std::string(R"({"type":"capture","id":1,"command":"TITLE=One"})") + "\n");
  ASSERT_TRUE(PumpUntil([&] { return target.titles.size() == 2; }));
  EXPECT_EQ(ReadLineFrom(staying), R"({"accepted":true,"id":2,"type":"captured"})");
  EXPECT_EQ(target.titles, (std::vector<std::string>{"One", "Two"}));

  Send(staying,
       std::string(R"({"type":"fill","id":3,"field":"username","url":"https://a.example/"})") +
           "\n");
  EXPECT_EQ(ReadLineFrom(staying),
            R"({"id":3,"type":"filled","url":"https://a.example/","value":"ann"})");
  ::close(staying);
}

// Text for the clipboard is taken from a program that talks to the listener directly, and
// refused on a connection that introduced itself as a browser's host, whatever it sends later.
TEST_F(BrowserBridgeServer, TakesClipboardTextOnlyFromConnectionsThatAreNoBrowserHost) {
  platform::TBrowserBridgeServer server(reports_);
  integration::TBrowserRequests requests;
  EditingTarget target;
  requests.SetTarget(&target);
  server.SetRequests(&requests);
  ASSERT_TRUE(server.Listen(path_));

  const int host = integration::ConnectToProgram(path_);
  const int cli = integration::ConnectToProgram(path_);
  ASSERT_GE(host, 0);
  ASSERT_GE(cli, 0);
  const std::string clip = R"({"type":"clip","id":5,"value":"s3cret","seconds":9})"
                           "\n";
  // The hello and the request in one write, as a host would send them when it connects.
  Send(host, integration::HelloLine(100) + clip);
  const nlohmann::json refused = nlohmann::json::parse(ReadLineFrom(host));
  EXPECT_EQ(refused["type"], "clipped");
  EXPECT_EQ(refused["accepted"], false);
  EXPECT_TRUE(target.copies.empty());

  Send(cli, clip);
  EXPECT_EQ(ReadLineFrom(cli), R"({"accepted":true,"id":5,"type":"clipped"})");
  EXPECT_EQ(target.copies, (std::vector<std::string>{"s3cret for 9 s"}));
  ::close(host);
  ::close(cli);
}

} // namespace
