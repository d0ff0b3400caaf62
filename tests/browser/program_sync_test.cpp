// The real desktop program with a password file open, on the test display: a sync tool replaces
// the file by rename, and the program takes in the new version on its own. What it holds is asked
// the way the browser add-on asks, over its socket: the user name it would fill for a page.
// Needs a display (TALLOWIN_TEST_DISPLAY); skips without one.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "browser/browser_process.h"
#include "core/account.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "integration/browser_socket.h"
#include "passfile/passfile_info.h"
#include "passfile/passfile_io.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"
#include "support/test_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Accounts "name=user name"; each has the address https://<name lower case>.example.org/.
void WriteVault(const std::string& path,
                const std::vector<std::pair<std::string, std::string>>& accounts) {
  tw::TAccountList list;
  for (const auto& [name, user] : accounts) {
    auto account = std::make_unique<tw::TAccount>(46000.0);
    account->Name = lx::Ansi(name);
    account->Username = lx::Ansi(user);
    std::string host = name;
    for (char& c : host)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    account->URL = lx::Ansi("https://" + host + ".example.org/");
    list.Add(std::move(account));
  }
  tw::TPassFileInfo info;
  info.FileName = path + ".part";
  info.Encrypted = false; // opens without the passphrase dialog
  info.AccessPassphrase = tw::kFixedPassphrase;
  tw::TCategoryTable table;
  testing_support::ScriptedAsk quiet;
  ASSERT_TRUE(tw::WritePassFile(info, &list, table, quiet));
  fs::rename(info.FileName, path); // as sync tools replace files
}

// One request line to the program and its answer, as the add-on's host sends them.
std::optional<nlohmann::json> Ask(const std::string& socket, const nlohmann::json& request) {
  const int fd = integration::ConnectToProgram(socket);
  if (fd < 0) return std::nullopt;
  const std::string line = request.dump() + "\n";
  bool sent = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (sent && answer.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (answer.find('\n') == std::string::npos) return std::nullopt;
  return nlohmann::json::parse(answer.substr(0, answer.find('\n')), nullptr, false);
}

// The user name the program would fill in for the page; empty while it has none.
std::string UserFor(const std::string& socket, const std::string& url) {
  const auto answer =
      Ask(socket, {{"type", "fill"}, {"id", 1}, {"field", "username"}, {"url", url}});
  if (!answer || !answer->is_object() || !answer->contains("value")) return {};
  return (*answer)["value"].get<std::string>();
}

TEST(ProgramSync, TakesInAFileReplacedByRename) {
  const std::string display = testing_support::TestDisplay();
  if (display.empty()) GTEST_SKIP() << testing_support::kNoTestDisplay;
  // The program grabs its hotkeys on the display.
  testing_support::TDisplayLock displayLock(display);
  testing_support::TempDir tmp;
  const std::string home = tmp.File("home"), runtime = tmp.File("run"), sync = tmp.File("sync");
  fs::create_directories(home);
  fs::create_directories(sync);
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const std::string vault = sync + "/vault.ack";
  WriteVault(vault, {{"Mail", "alice"}, {"Bank", "alice.b"}});

  testing_support::TBrowserProcess program(TALLOWIN_PROGRAM, {vault},
                                           {{"HOME", home},
                                            {"XDG_RUNTIME_DIR", runtime},
                                            {"XDG_CONFIG_HOME", home + "/.config"},
                                            {"XDG_DATA_HOME", home + "/.local/share"},
                                            {"XDG_CACHE_HOME", home + "/.cache"},
                                            {"DISPLAY", display},
                                            {"QT_QPA_PLATFORM", "xcb"}},
                                           tmp.File("program.log"));
  const std::string socket = runtime + "/tallowin/" + integration::kBrowserSocketName;

  auto waitFor = [&](const std::string& url, const std::string& user) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
      seen = UserFor(socket, url);
      if (seen == user) return true;
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << url << ": \"" << seen << "\" where \"" << user << "\" was awaited\n"
                  << program.LogTail();
    return false;
  };
  ASSERT_TRUE(waitFor("https://mail.example.org/login", "alice"));

  // The other machine changed an account and added one; the sync tool renames its copy in.
  WriteVault(vault, {{"Mail", "alice.new"}, {"Bank", "alice.b"}, {"Shop", "al"}});
  EXPECT_TRUE(waitFor("https://mail.example.org/login", "alice.new"));
  EXPECT_TRUE(waitFor("https://shop.example.org/cart", "al"));
  // Nothing was written over it.
  EXPECT_FALSE(fs::exists(vault + ".bak"));
}

} // namespace
