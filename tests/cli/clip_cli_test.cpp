// tallowin-cli clip: the field handed to the running program over its socket, or, without one,
// to a stand-in for the desktop's clipboard program that records every call; the secret only on
// standard input, the clear only while the clipboard still holds the copy, Ctrl+C clearing at
// once, and every refusal with its exit code.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/configuration/options.h"
#include "cli/cli.h"
#include "cli/terminal.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "passfile/passfile_io.h"
#include "support/cli_runner.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

// Passed to posix_spawn so the spawned binary sees the PATH, display and runtime variables that
// the fixture set.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::CliRun;

// The passphrase as the file holds it (Windows-1252) and as the clipboard gets it (UTF-8); the
// leading dash and the space would change a command line that carried it.
const lx::AnsiString kSecretAnsi = "-p\xE4ss w0rd";
// ExpectNoSecretShown searches for the ASCII tail "w0rd", which both encodings share, so one
// search covers either form.
const std::string kSecret = "-p\xC3\xA4ss w0rd";

// Sets environment variables for one test and puts the earlier values back.
class ScopedEnvironment {
public:
  // Puts back each variable as it was before its first Set, unsetting those that had not existed.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }
  // Only the first Set of a name records the old value. A later Set must not replace it with the
  // test's own value, or the destructor would restore the wrong one. nullopt unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

private:
  // Keyed by variable name; nullopt records that the variable was absent.
  std::map<std::string, std::optional<std::string>> saved_;
};

// Every clipboard program in one script, told apart by the name it is called by: it logs its
// arguments ("argv: ...") and what came on standard input ("stdin: ..."), keeps the clipboard in
// a file, and prints another program's copy instead when the test has made one.
constexpr const char* kFakeTool = R"(#!/bin/sh
PATH=/usr/bin:/bin
s="$FAKE_CLIP_STATE"
name="${0##*/}"
{ printf 'argv: %s' "$name"; for a in "$@"; do printf ' %s' "$a"; done; printf '\n'; } >> "$s/calls"
if [ -f "$s/fail" ]; then cat "$s/fail" >&2; exit 1; fi
case "$name $*" in
  wl-paste*|*" -o"|*" --output")
    if [ -f "$s/other" ]; then cat "$s/other"; elif [ -f "$s/clipboard" ]; then cat "$s/clipboard"; else exit 1; fi ;;
  *--clear) rm -f "$s/clipboard" ;;
  *) cat > "$s/clipboard"; { printf 'stdin: '; cat "$s/clipboard"; printf '\n'; } >> "$s/calls" ;;
esac
)";

// Each test gets a fresh temporary folder with an encrypted file of four accounts, a bin folder
// that is the whole PATH, and a state folder where the fake tools keep the clipboard and their
// log.
class ClipCli : public testing::Test {
protected:
  // The two "Twin" accounts share a name, so a lookup by name alone is ambiguous and needs
  // --index. "No pass" has an empty passphrase for the empty-field refusal.
  ClipCli() {
    tw::TAccountList list;
    auto add = [&](const lx::AnsiString& name, const lx::AnsiString& user,
                   const lx::AnsiString& passphrase, const lx::AnsiString& url) {
      auto a = std::make_unique<tw::TAccount>(0.0);
      a->Name = name;
      a->Username = user;
      a->Passphrase = passphrase;
      a->URL = url;
      list.Add(std::move(a));
    };
    add("Mail", "joe", kSecretAnsi, "https://mail.example/");
    add("No pass", "ann", "", "");
    add("Twin", "first", "one", "");
    add("Twin", "second", "two", "");
    tw::TPassFileInfo info;
    // The file's path is kept so Clip can put it right after the "clip" command.
    info.FileName = file = tmp.File("accounts.ack");
    info.Encrypted = true;
    info.AccessPassphrase = "password1";
    tw::TCategoryTable table;
    testing_support::ScriptedAsk ask;
    EXPECT_TRUE(tw::WritePassFile(info, &list, table, ask));

    for (const char* folder : {"bin", "empty", "state", "run", "home"})
      fs::create_directories(tmp.Path() / folder);
    // Given owner-only permissions, the same mode FakeProgram gives its socket folder.
    fs::permissions(tmp.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    // With PATH holding only the test's bin folder, only tools placed by InstallTools can be
    // found. DISPLAY set and WAYLAND_DISPLAY unset make X11 the session unless a case says
    // otherwise.
    env.Set("PATH", tmp.File("bin"));
    env.Set("DISPLAY", ":99");
    env.Set("WAYLAND_DISPLAY", std::nullopt);
    env.Set("XDG_RUNTIME_DIR", tmp.File("run"));
    env.Set("HOME", tmp.File("home"));
    env.Set("XDG_CACHE_HOME", std::nullopt);
    // Tells the fake script where to keep the clipboard file and the call log, and where to look
    // for the optional "fail" and "other" files.
    env.Set("FAKE_CLIP_STATE", tmp.File("state"));
  }

  // Every name gets a copy of the same script, which tells the copies apart by its own file name,
  // so installing wl-copy and wl-paste gives both behaviours. owner_all makes each copy
  // executable.
  void InstallTools(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const fs::path path = tmp.Path() / "bin" / name;
      std::ofstream(path) << kFakeTool;
      fs::permissions(path, fs::perms::owner_all);
    }
  }

  // Runs the CLI in-process as "clip FILE ...", reading the file passphrase from input; the
  // default input is the file's correct passphrase. The settings' 45 seconds is the time the
  // running-program cases expect when --seconds is absent.
  CliRun Clip(std::vector<std::string> args, const std::string& input = "password1\n") {
    args.insert(args.begin(), {"clip", file});
    std::istringstream in(input);
    std::ostringstream out, err;
    cli::StreamPassphrases source(in);
    app::configuration::TTallowinOptions options;
    options.AutoClearClipboardInt = 45;
    const int code =
        cli::RunCli(args, in, out, err, source, false, lx::FileLock::kDefaultWait, &options);
    return {code, out.str(), err.str()};
  }

  // The clipboard programs' log, one line each.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    // A missing log reads as an empty list, which the refusal cases take to mean no program was
    // called.
    std::ifstream log(tmp.File("state/calls"));
    for (std::string line; std::getline(log, line);)
      lines.push_back(line);
    return lines;
  }

  // No program was ever handed the secret in its arguments, and nothing printed it.
  void ExpectNoSecretShown(const CliRun& run) const {
    // Only argument lines are searched, because the stdin lines are expected to carry the text;
    // that is how it reaches the tools.
    for (const std::string& call : Calls())
      if (call.rfind("argv:", 0) == 0) {
        EXPECT_EQ(call.find("w0rd"), std::string::npos) << call;
      }
    EXPECT_EQ(run.out.find("w0rd"), std::string::npos);
    EXPECT_EQ(run.err.find("w0rd"), std::string::npos);
  }

  testing_support::TempDir tmp;
  ScopedEnvironment env;
  std::string file;
};

// Each case expects the same order: copy with the text on standard input, read back to see the
// clipboard still holds it, then clear. Names match regardless of case ("mail", "MAIL"). --index 4
// picks the fourth account of the file, the second Twin.
TEST_F(ClipCli, EachClipboardProgramGetsTheTextOnStandardInputAndClearsItAfterwards) {
  struct Case {
    const char* tool;
    bool wayland;
    std::vector<std::string> args;
    std::vector<std::string> calls;
  } cases[] = {
      {"xclip",
       false,
       {"Mail", "--seconds", "1"},
       {"argv: xclip -selection clipboard -i", "stdin: " + kSecret,
        "argv: xclip -selection clipboard -o",
        // xclip empties the clipboard by copying nothing.
        "argv: xclip -selection clipboard -i", "stdin: "}},
      {"xsel",
       false,
       {"mail", "--field", "user", "--seconds=1"},
       {"argv: xsel --clipboard --input", "stdin: joe", "argv: xsel --clipboard --output",
        "argv: xsel --clipboard --clear"}},
      {"wl-copy",
       true,
       {"MAIL", "--field", "url", "--seconds", "1"},
       {"argv: wl-copy", "stdin: https://mail.example/", "argv: wl-paste --no-newline",
        "argv: wl-copy --clear"}},
      {"wl-copy",
       true,
       {"Twin", "--index", "4", "--seconds", "1"},
       {"argv: wl-copy", "stdin: two", "argv: wl-paste --no-newline", "argv: wl-copy --clear"}},
  };
  for (const Case& c : cases) {
    // bin and the log are emptied so each case sees only its own tools and calls.
    fs::remove_all(tmp.Path() / "bin");
    fs::create_directories(tmp.Path() / "bin");
    fs::remove(tmp.File("state/calls"));
    // Wayland cases install xclip as well, so choosing wl-copy shows that WAYLAND_DISPLAY decides
    // the tool.
    if (std::string(c.tool) == "wl-copy")
      InstallTools({"wl-copy", "wl-paste", "xclip"});
    else
      InstallTools({c.tool});
    env.Set("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>("wayland-0") : std::nullopt);
    const CliRun run = Clip(c.args);
    EXPECT_EQ(run.code, 0) << c.tool << ": " << run.err;
    EXPECT_EQ(Calls(), c.calls) << c.tool;
    EXPECT_EQ(run.out, "") << c.tool;
    EXPECT_NE(run.err.find("Clipboard clears in 1 s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Clipboard cleared."), std::string::npos) << run.err;
    ExpectNoSecretShown(run);
  }
}

// The "other" file makes the fake read-back print different text, so the clear is skipped and no
// call follows the read-back.
TEST_F(ClipCli, TextAnotherProgramCopiedMeanwhileIsLeftOnTheClipboard) {
  InstallTools({"xclip"});
  std::ofstream(tmp.File("state/other")) << "their text";
  const CliRun run = Clip({"Mail", "--seconds", "1"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"argv: xclip -selection clipboard -i", "stdin: " + kSecret,
                                      "argv: xclip -selection clipboard -o"}));
  EXPECT_NE(run.err.find("holds other text now"), std::string::npos) << run.err;
  ExpectNoSecretShown(run);
}

// Every refusal must come before any clipboard program runs, so the log stays empty. Code 2 marks
// wrong usage and 1 a well-formed request that cannot be carried out.
TEST_F(ClipCli, RefusalsSayWhyAndCopyNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<const char*> tools;
    std::map<std::string, std::optional<std::string>> environment;
    int code;
    const char* said;
  } cases[] = {
      {"no clipboard program",
       {"Mail"},
       {},
       {},
       1,
       "no clipboard program: install xclip or xsel, or start Tallowin"},
      // A relative entry of PATH names a folder below the current one, whoever wrote there.
      {"a program on a relative path only",
       {"Mail"},
       {"xclip"},
       {{"PATH", ":" + fs::relative(tmp.Path() / "bin").string()}},
       1,
       "no clipboard program: install xclip or xsel, or start Tallowin"},
      {"Wayland without wl-clipboard",
       {"Mail"},
       {"xclip"},
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", std::nullopt}},
       1,
       "install wl-clipboard (wl-copy and wl-paste), or start Tallowin"},
      {"no desktop session",
       {"Mail"},
       {"xclip"},
       {{"DISPLAY", std::nullopt}},
       1,
       "neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {"no such account", {"Bank"}, {"xclip"}, {}, 1, "no account named \"Bank\""},
      {"an empty field", {"No pass"}, {"xclip"}, {}, 1, "has no passphrase; nothing was copied"},
      {"two accounts of the name", {"twin"}, {"xclip"}, {}, 1, "--index"},
      {"unknown field", {"Mail", "--field", "memo"}, {"xclip"}, {}, 2, "--field takes"},
      {"no seconds", {"Mail", "--seconds", "0"}, {"xclip"}, {}, 2, "--seconds"},
      {"too many seconds", {"Mail", "--seconds", "10000"}, {"xclip"}, {}, 2, "--seconds"},
      {"seconds not a number", {"Mail", "--seconds", "5s"}, {"xclip"}, {}, 2, "--seconds"},
      {"no name", {}, {"xclip"}, {}, 2, "usage: tallowin-cli clip FILE NAME"},
      {"unknown option", {"Mail", "--show"}, {"xclip"}, {}, 2, "Unknown option --show"},
  };
  for (const Case& c : cases) {
    // Destroyed at the end of each iteration, so one case's environment changes go back to the
    // fixture's values before the next case.
    ScopedEnvironment local;
    for (const auto& [name, value] : c.environment)
      local.Set(name, value);
    fs::remove_all(tmp.Path() / "bin");
    fs::create_directories(tmp.Path() / "bin");
    fs::remove(tmp.File("state/calls"));
    for (const char* tool : c.tools)
      InstallTools({tool});
    const CliRun run = Clip(c.args);
    EXPECT_EQ(run.code, c.code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(Calls().empty()) << c.what;
    ExpectNoSecretShown(run);
  }
}

// With the wrong passphrase the file does not open and no tool runs. A "fail" file then makes
// every fake tool print its content to standard error and exit 1; that message must appear, and no
// countdown may start.
TEST_F(ClipCli, AWrongFilePassphraseOrAFailingProgramEndsWithOne) {
  InstallTools({"xclip"});
  CliRun run = Clip({"Mail"}, "wrong pass\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Calls().empty());

  std::ofstream(tmp.File("state/fail")) << "Error: Can't open display: :99\n";
  run = Clip({"Mail", "--seconds", "1"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("xclip could not copy: Error: Can't open display: :99"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Clipboard clears"), std::string::npos) << run.err;
  ExpectNoSecretShown(run);
}

// Plays the running program: listens on its socket, takes one line and answers it (or closes
// without an answer when `answer` is empty).
class FakeProgram {
public:
  // The socket is browser.sock in an owner-only folder. It is bound and listening before the
  // constructor returns, so the CLI can connect at once.
  FakeProgram(const std::string& folder, std::string answer) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const std::string path = folder + "/browser.sock";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    // The worker waits up to 10 s for one connection and reads one byte at a time up to the
    // newline. It returns that line, or an empty string if nobody connects, which then fails to
    // parse as JSON in the test.
    received_ = std::async(std::launch::async, [this, answer = std::move(answer)] {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 10000) <= 0) return std::string();
      const int connection = ::accept(listener_, nullptr, nullptr);
      std::string line;
      for (char c = 0; ::read(connection, &c, 1) == 1 && c != '\n';)
        line += c;
      if (!answer.empty()) {
        const std::string reply = answer + "\n";
        EXPECT_EQ(::write(connection, reply.data(), reply.size()),
                  static_cast<ssize_t>(reply.size()));
      }
      ::close(connection);
      return line;
    });
  }
  // The future from std::async blocks in its destructor until the worker ends, so the object
  // cannot go away while the worker runs.
  ~FakeProgram() { ::close(listener_); }
  // The request line it received; empty when none came.
  std::string Received() { return received_.get(); }

private:
  int listener_ = -1;
  std::future<std::string> received_;
};

// The CLI hands the field to the socket under XDG_RUNTIME_DIR when one listens. The request
// carries the UTF-8 text and the seconds, from --seconds or else the settings' 45.
TEST_F(ClipCli, TheRunningProgramCopiesAndCountsDownWhenItAnswers) {
  InstallTools({"xclip"});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string answer;
    int code;
    int seconds;
    const char* said;
  } cases[] = {
      {"accepted",
       {"Mail", "--seconds", "9"},
       R"({"type":"clipped","id":1,"accepted":true})",
       0,
       9,
       "Copied; Tallowin clears the clipboard in 9 s."},
      {"the settings' time",
       {"Mail"},
       R"({"type":"clipped","id":1,"accepted":true})",
       0,
       45,
       "clears the clipboard in 45 s"},
      {"refused",
       {"Mail"},
       R"({"type":"clipped","id":1,"accepted":false,"message":"Tallowin cannot take this now."})",
       1,
       45,
       "Tallowin cannot take this now."},
      {"no answer", {"Mail"}, "", 1, 45, "Tallowin did not answer"},
  };
  for (const Case& c : cases) {
    // Removing the folder drops the previous case's socket file; binding to a path that still
    // exists fails.
    fs::remove_all(tmp.Path() / "run" / "tallowin");
    FakeProgram program(tmp.File("run/tallowin"), c.answer);
    const CliRun run = Clip(c.args);
    EXPECT_EQ(run.code, c.code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    const nlohmann::json request = nlohmann::json::parse(program.Received());
    EXPECT_EQ(
        request,
        (nlohmann::json{{"type", "clip"}, {"id", 1}, {"value", kSecret}, {"seconds", c.seconds}}))
        << c.what;
    // The program has it, or has said no: nothing else is tried.
    EXPECT_TRUE(Calls().empty()) << c.what;
    ExpectNoSecretShown(run);
  }
}

#ifdef TALLOWIN_CLI
// The real program in the foreground, as at a terminal: the signal that would end it clears the
// clipboard first.
TEST_F(ClipCli, CtrlCAndOtherEndingSignalsClearAtOnce) {
  InstallTools({"xclip"});
  // Each signal gets its own run of the built binary with standard input and error on pipes, and a
  // 600 s countdown long enough that only the signal ends it.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    fs::remove(tmp.File("state/calls"));
    int in[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The pipe ends go onto descriptors 0 and 2. Closing the parent's ends in the child lets EOF
    // arrive when the parent closes its own.
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, err[1], 2);
    posix_spawn_file_actions_addclose(&files, in[1]);
    posix_spawn_file_actions_addclose(&files, err[0]);
    const std::string program = TALLOWIN_CLI;
    std::vector<std::string> args = {program, "clip", file, "Mail", "--seconds", "600"};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(err[1]);
    // Closing the pipe after one line gives the child end of input once the passphrase is read.
    ASSERT_EQ(::write(in[1], "password1\n", 10), 10);
    ::close(in[1]);

    // Waits for the countdown's line, then sends the signal.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Reads standard error until "Ctrl+C" appears or 20 s pass. The 1 s poll keeps the deadline
    // checked, and a read of 0 means the child closed the stream.
    while (said.find("Ctrl+C") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd wait{err[0], POLLIN, 0};
      char chunk[256];
      if (::poll(&wait, 1, 1000) <= 0) continue;
      const ssize_t n = ::read(err[0], chunk, sizeof chunk);
      if (n <= 0) break;
      said.append(chunk, static_cast<size_t>(n));
    }
    ASSERT_NE(said.find("Clipboard clears in 600 s"), std::string::npos) << said;
    ASSERT_EQ(::kill(pid, signal), 0);
    int status = 0;
    // Waits up to 2000 × 5 ms = 10 s. A child that has not exited normally is killed, so no
    // process is left behind.
    for (int i = 0; i < 2000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(5ms);
    if (!WIFEXITED(status)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ::close(err[0]);
    // A normal exit with 0, not death by the signal, plus the second copy of empty text in the
    // log, shows the clipboard was cleared before the program ended.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(signal);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"argv: xclip -selection clipboard -i", "stdin: " + kSecret,
                                        "argv: xclip -selection clipboard -o",
                                        "argv: xclip -selection clipboard -i", "stdin: "}))
        << strsignal(signal);
  }
}
#endif

} // namespace
