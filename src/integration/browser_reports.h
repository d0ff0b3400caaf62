// What the program knows of the browsers whose add-on is connected: the last location each
// reported through its host, and which browser last had the focus.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace integration {

struct TBrowserReport {
  std::string Browser; // the add-on's name for its browser, e.g. "chromium", "firefox"
  pid_t ProcessId = 0; // the browser's process, from the host's hello; 0 when not yet said
  std::string URL;     // UTF-8, as the browser gave them
  std::string Title;
  bool Focused = false; // a window of this browser had the focus when it reported
  std::chrono::steady_clock::time_point Time; // when the location came
};

class TBrowserReports {
public:
  using ConnectionId = std::uint64_t;

  // One line from the host on `connection`: its hello, or a message of the add-on. True when it
  // changed what is known; lines that are not JSON objects, or of other types, change nothing.
  bool Receive(ConnectionId connection, std::string_view line);
  // The host has gone, and with it what its browser reported.
  void Disconnected(ConnectionId connection);
  // Whether `connection` has spoken as a browser's host: a hello or a location came on it.
  bool FromBrowserHost(ConnectionId connection) const { return entries_.count(connection) != 0; }

  // The location of the browser whose add-on last reported a focused window; nothing when none
  // has since it connected.
  std::optional<TBrowserReport> FocusedBrowser() const;
  // The latest location from the browser running as process `pid`.
  std::optional<TBrowserReport> ForProcess(pid_t pid) const;
  // Every connected browser that reported a location, in the order of the connections.
  std::vector<TBrowserReport> Locations() const;

private:
  struct TEntry {
    TBrowserReport Report;
    bool HasLocation = false;
    std::uint64_t LocationSerial = 0; // orders the reports as they came
    std::uint64_t FocusSerial = 0;    // of the last report with the focus; 0 for none
  };
  std::map<ConnectionId, TEntry> entries_;
  std::uint64_t serial_ = 0;
};

} // namespace integration
