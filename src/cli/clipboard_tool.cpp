// Finding the clipboard programs on PATH and running them: the text on a socket as standard
// input, their output on a pipe, and their complaints in a memory file, which a program that stays
// behind in the background may keep open without anyone waiting for it to close.
#include "cli/clipboard_tool.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "lx/secure_wipe.h"

extern char** environ;

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// A clipboard program answers at once; one that has not after this is stuck (a display that does
// not answer, a selection owner that hangs) and is ended.
constexpr std::chrono::seconds kPatience{10};

std::optional<std::string> FindOnPath(const lx::Environment& env, const std::string& name) {
  std::string path = lx::EnvValue(env, "PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    // An empty or relative entry means the current folder, where anyone may have left a program
    // of that name to be handed the secret.
    if (folder.empty() || folder.front() != '/') continue;
    const std::string candidate = folder + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

struct ToolRun {
  bool Ended = false; // started, and ended by itself with Status
  int Status = -1;
  std::string Errors; // its standard error, or why it could not run
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The end of what `fd` holds from its start, at most a line's worth, without the trailing space.
std::string ReadMessage(int fd) {
  char buffer[512];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  std::string text = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Sends all of `bytes` on the program's standard input and ends it there.
void SendInput(int& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break; // it stopped reading: its exit status says why
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  CloseFd(socket);
}

// Hands the program's standard output to `take` until it closes it or kPatience ends; each chunk
// is wiped once taken.
void ReceiveOutput(int& pipe, Clock::time_point deadline,
                   const std::function<void(std::string_view)>& take) {
  char chunk[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd wait{pipe, POLLIN, 0};
    if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = ::read(pipe, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    take({chunk, static_cast<size_t>(n)});
  }
  lx::SecureWipe(chunk, sizeof chunk);
  CloseFd(pipe);
}

// Waits for the program to end, and ends it after the deadline.
void Reap(pid_t pid, Clock::time_point deadline, ToolRun& run) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return;
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      run.Errors = "it did not finish within " + std::to_string(kPatience.count()) + " s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    run.Ended = true;
    run.Status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.Errors = std::string("it ended on ") + ::strsignal(WTERMSIG(status));
  }
}

// Runs `program` with `args`: `input` on its standard input (else none), its standard output to
// `output` (else thrown away).
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                std::optional<std::string_view> input,
                const std::function<void(std::string_view)>* output) {
  ToolRun run;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  int errors = ::memfd_create("tallowin-cli-tool-errors", MFD_CLOEXEC);
  auto closeAll = [&] {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &errors})
      CloseFd(*fd);
  };
  // A socket rather than a pipe: a program that ends without reading costs a failed send, not
  // a SIGPIPE.
  if ((input && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) ||
      (output && ::pipe2(out, O_CLOEXEC) != 0)) {
    run.Errors = std::strerror(errno);
    closeAll();
    return run;
  }
  if (input) {
    const timeval patience{static_cast<time_t>(kPatience.count()), 0};
    ::setsockopt(in[0], SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  }

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (input)
    posix_spawn_file_actions_adddup2(&files, in[1], 0);
  else
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (output)
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
  else
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  if (errors >= 0)
    posix_spawn_file_actions_adddup2(&files, errors, 2);
  else
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);

  // The signals tallowin-cli holds back while it waits act on the program as usual, and its own
  // process group keeps Ctrl+C at the terminal from ending a copy that tallowin-cli means to
  // clear itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  CloseFd(in[1]);
  CloseFd(out[1]);
  if (error != 0) {
    run.Errors = std::strerror(error);
    closeAll();
    return run;
  }
  const Clock::time_point deadline = Clock::now() + kPatience;
  if (input) SendInput(in[0], *input);
  if (output) ReceiveOutput(out[0], deadline, *output);
  Reap(pid, deadline, run);
  if (errors >= 0 && run.Errors.empty()) run.Errors = ReadMessage(errors);
  closeAll();
  return run;
}

// Why a run that did not succeed failed, in a few words.
std::string Failure(const ToolRun& run) {
  if (!run.Errors.empty()) return run.Errors;
  return "it ended with exit code " + std::to_string(run.Status);
}

} // namespace

std::optional<ClipboardTool> FindClipboardTool(const lx::Environment& env, std::string& why) {
  const bool wayland = !lx::EnvValue(env, "WAYLAND_DISPLAY").empty();
  const bool x11 = !lx::EnvValue(env, "DISPLAY").empty();
  if (wayland) {
    const auto copy = FindOnPath(env, "wl-copy");
    const auto paste = FindOnPath(env, "wl-paste");
    if (copy && paste)
      return ClipboardTool{"wl-copy", *copy, *paste, {}, {"--no-newline"}, {"--clear"}};
  }
  // Under Wayland too: the compositor hands what X11 programs copy on to the others.
  if (x11) {
    if (const auto xclip = FindOnPath(env, "xclip"))
      return ClipboardTool{"xclip",
                           *xclip,
                           *xclip,
                           {"-selection", "clipboard", "-i"},
                           {"-selection", "clipboard", "-o"},
                           {}};
    if (const auto xsel = FindOnPath(env, "xsel"))
      return ClipboardTool{"xsel",
                           *xsel,
                           *xsel,
                           {"--clipboard", "--input"},
                           {"--clipboard", "--output"},
                           {"--clipboard", "--clear"}};
  }
  if (wayland)
    why = x11 ? "no clipboard program: install wl-clipboard (wl-copy and wl-paste), xclip or "
                "xsel, or start Tallowin"
              : "no clipboard program: install wl-clipboard (wl-copy and wl-paste), or start "
                "Tallowin";
  else if (x11)
    why = "no clipboard program: install xclip or xsel, or start Tallowin";
  else
    why = "no desktop session to copy to (neither WAYLAND_DISPLAY nor DISPLAY is set), and "
          "Tallowin is not running";
  return std::nullopt;
}

bool CopyWithTool(const ClipboardTool& tool, std::string_view text, std::string& why) {
  const ToolRun run = RunTool(tool.CopyProgram, tool.CopyArgs, text, nullptr);
  if (run.Ended && run.Status == 0) return true;
  why = Failure(run);
  return false;
}

bool ClipboardHolds(const ClipboardTool& tool, std::string_view text) {
  std::string held;
  held.reserve(text.size() + 1);
  bool longer = false;
  const std::function<void(std::string_view)> take = [&](std::string_view chunk) {
    // A byte past the text is enough to tell it is not ours; the rest is not kept.
    const size_t room = text.size() + 1 - held.size();
    if (chunk.size() > room) longer = true;
    held.append(chunk.substr(0, room));
  };
  const ToolRun run = RunTool(tool.PasteProgram, tool.PasteArgs, std::nullopt, &take);
  const bool holds = run.Ended && run.Status == 0 && !longer && held == text;
  lx::WipeString(held);
  return holds;
}

bool ClearWithTool(const ClipboardTool& tool, std::string& why) {
  const ToolRun run = tool.ClearArgs.empty()
                          ? RunTool(tool.CopyProgram, tool.CopyArgs, std::string_view(), nullptr)
                          : RunTool(tool.CopyProgram, tool.ClearArgs, std::nullopt, nullptr);
  if (run.Ended && run.Status == 0) return true;
  why = Failure(run);
  return false;
}

} // namespace cli
