// The host's loop: waits on the browser's input and on the program's socket, relays, reconnects.
#include "integration/host_relay.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "integration/browser_messages.h"
#include "integration/json_fields.h"
#include "integration/native_frames.h"

namespace integration {

namespace {

constexpr std::string_view kClipRefused = "tallowin-host does not pass on text for the clipboard.";

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

class THostRelay {
public:
  explicit THostRelay(const THostSettings& settings) : settings_(settings) {}
  ~THostRelay() { Disconnect(); }

  int Run() {
    TryConnect();
    for (;;) {
      pollfd waits[2] = {{settings_.Input, POLLIN, 0}, {program_, POLLIN, 0}};
      const nfds_t count = program_ >= 0 ? 2 : 1;
      const int timeout = program_ >= 0 ? -1 : static_cast<int>(settings_.RetryInterval.count());
      const int ready = ::poll(waits, count, timeout);
      if (ready < 0 && errno != EINTR) return 1;
      if (ready <= 0) {
        if (program_ < 0) TryConnect();
        continue;
      }
      if (count == 2 && waits[1].revents != 0) DrainProgram();
      if (waits[0].revents != 0 && !RelayFrame()) return 0;
    }
  }

private:
  // False at the end of the browser's input.
  bool RelayFrame() {
    TFrame frame = ReadFrame(settings_.Input);
    switch (frame.Kind) {
    case TFrameKind::EndOfInput: return false;
    case TFrameKind::TooLarge:
    case TFrameKind::Malformed:
      // The browser may have gone; the error then has nobody to read it.
      if (auto bytes = EncodeFrame(ErrorMessage(frame.Text))) WriteAll(settings_.Output, *bytes);
      return true;
    case TFrameKind::Message: break;
    }
    if (frame.Type == browser_messages::kTypeClip) {
      // Text for the clipboard comes from the user's command line, never from a browser, where a
      // page might steer the add-on.
      if (auto bytes = EncodeFrame(ErrorMessage(kClipRefused))) WriteAll(settings_.Output, *bytes);
      return true;
    }
    std::string line = RelayLine(frame.Text);
    if (program_ < 0) TryConnect();
    if (program_ >= 0 && !SendAll(program_, line)) Disconnect();
    if (program_ < 0) AnswerUnserved(frame);
    // Kept after sending too: a program that starts again hears the page at once.
    if (frame.Type == browser_messages::kTypeLocation) latestLocation_ = std::move(line);
    return true;
  }

  // A request that reached no program is answered here, so that the page says so at once.
  void AnswerUnserved(const TFrame& frame) {
    namespace m = browser_messages;
    if (frame.Type != m::kTypeCapture && frame.Type != m::kTypeFill) return;
    const nlohmann::json request = nlohmann::json::parse(frame.Text, nullptr, false);
    if (!request.is_object()) return;
    nlohmann::json answer = {{m::kId, IntegerField(request, m::kId)},
                             {m::kMessage, "Tallowin is not running."}};
    if (frame.Type == m::kTypeCapture) {
      answer[m::kType] = m::kTypeCaptured;
      answer[m::kAccepted] = false;
    } else {
      answer[m::kType] = m::kTypeFilled;
      answer[m::kUrl] = StringField(request, m::kUrl);
    }
    ForwardToBrowser(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }

  void TryConnect() {
    program_ = settings_.Connect ? settings_.Connect() : -1;
    if (program_ < 0) return;
    if (!SendAll(program_, HelloLine(settings_.BrowserProcess)) ||
        (latestLocation_ && !SendAll(program_, *latestLocation_)))
      Disconnect();
  }

  // Takes what the program has sent: one read per wake-up, so that a talkative program never
  // keeps the browser's frames waiting. Its end of the connection is noticed here too.
  void DrainProgram() {
    char scratch[64 * 1024];
    ssize_t n = 0;
    do {
      n = ::recv(program_, scratch, sizeof scratch, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      TakeFromProgram({scratch, static_cast<size_t>(n)});
      return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Disconnect();
  }

  // Splits the program's bytes into lines; each complete one goes on to the browser. A line
  // that grows past what a browser takes from its host is not kept: the rest of it, up to its
  // line break, is read past.
  void TakeFromProgram(std::string_view bytes) {
    while (!bytes.empty()) {
      const size_t end = bytes.find('\n');
      const std::string_view part = bytes.substr(0, end);
      if (!overlongLine_) {
        if (partialLine_.size() + part.size() > kMaxHostFrame) {
          overlongLine_ = true;
          partialLine_.clear();
        } else {
          partialLine_.append(part);
        }
      }
      if (end == std::string_view::npos) return;
      if (!overlongLine_) ForwardToBrowser(partialLine_);
      partialLine_.clear();
      overlongLine_ = false;
      bytes.remove_prefix(end + 1);
    }
  }

  // Only a JSON object reaches the browser, which would end the connection on anything else.
  void ForwardToBrowser(const std::string& line) {
    if (line.find('\0') != std::string::npos) return;
    const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return;
    // A browser that has gone is seen at the end of its input.
    if (auto bytes = EncodeFrame(line)) WriteAll(settings_.Output, *bytes);
  }

  void Disconnect() {
    if (program_ >= 0) ::close(program_);
    program_ = -1;
    // Half a line from a connection that has gone is never completed.
    partialLine_.clear();
    overlongLine_ = false;
  }

  const THostSettings& settings_;
  int program_ = -1;
  std::optional<std::string> latestLocation_;
  // The program's line that has not yet come to its end.
  std::string partialLine_;
  bool overlongLine_ = false;
};

} // namespace

std::string HelloLine(pid_t browserProcess) {
  namespace msg = browser_messages;
  return nlohmann::json{{msg::kType, msg::kTypeHello}, {msg::kPid, browserProcess}}.dump() + "\n";
}

int RunHost(const THostSettings& settings) { return THostRelay(settings).Run(); }

} // namespace integration
