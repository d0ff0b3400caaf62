// tallowin-host's work: each message the browser's add-on sends goes to the running program as
// one line, each line the program sends back goes to the add-on as one message, and the program
// may start before or after the browser.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace integration {

// The host's first line on each connection: {"type":"hello","pid":N}, N being the process id of
// the browser that started the host.
std::string HelloLine(pid_t browserProcess);

struct THostSettings {
  int Input = 0;  // the browser's frames
  int Output = 1; // frames back to the browser: the program's answers and error reports
  // A connected socket to the running program, or -1 when there is none yet.
  std::function<int()> Connect;
  pid_t BrowserProcess = 0;
  // How often a host without a program tries again while the browser sends nothing.
  std::chrono::milliseconds RetryInterval{500};
};

// Relays until the browser closes the input; returns the exit code. While no program listens,
// only the latest "location" message is kept, to go out right after the hello on connecting;
// every other message is dropped. A refused frame is answered with an error message and the
// host goes on; so is a "clip" request, which a browser may never send the program. Each complete
// line from the program that is a JSON object of at most kMaxHostFrame bytes goes to the browser as
// one frame, in order; any other line is dropped.
int RunHost(const THostSettings& settings);

} // namespace integration
