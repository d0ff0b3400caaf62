// The requests that reach the running program over the browser bridge and want an answer: a
// login form handed over to become a new account ("capture"), the user name or passphrase asked
// for to fill a page's field ("fill"), and text to put on the clipboard for a while ("clip", from
// tallowin-cli only). Each answer is one JSON line back to the sender.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "integration/capture_command.h"
#include "lx/ansi_string.h"

namespace integration {

enum class TFillField { Username, Passphrase };

struct TFillAnswer {
  // What to fill; without a value, Message says why there is none.
  std::optional<lx::AnsiString> Value;
  std::string Message;
};

// What the program does with the requests.
class IBrowserRequestTarget {
public:
  virtual ~IBrowserRequestTarget() = default;
  // Opens the editor on a new account with the form's values and adds it on OK. Returns once the
  // editor has closed.
  virtual void AddCapturedAccount(const TCapturedForm& form) = 0;
  // The field of the account for the page at `url`, when a password file is open and shown.
  virtual TFillAnswer FillRequest(TFillField field, const lx::AnsiString& url) = 0;
  // After the answer has gone: what the user is told of it (balloons, messages). The value has
  // been wiped.
  virtual void FillAnswered(TFillField field, const std::string& message) = 0;
  // Puts UTF-8 text on the clipboard and clears it after `seconds` while it still holds this
  // copy. Empty when copied; otherwise why not.
  virtual std::string CopyToClipboard(const std::string& text, int seconds) = 0;
};

// Who sent a line: a browser's host relays what its add-on sends, and a web page may have a say
// in that; any other program of this user (tallowin-cli) talks to the program directly.
enum class TRequestOrigin { BrowserHost, LocalProgram };

class TBrowserRequests {
public:
  using Answer = std::function<void(const std::string& line)>;

  // Without a target (the window not yet made, or gone) requests are refused with a message.
  void SetTarget(IBrowserRequestTarget* target) { target_ = target; }

  // One line from a connection: true when it was a request (answered through `answer`, now or
  // once its editor closes), false for any other line. Captures are served one at a time: one
  // that comes while an editor is open waits for it. A clip is refused from a browser's host.
  bool Receive(std::string_view line, const Answer& answer,
               TRequestOrigin origin = TRequestOrigin::BrowserHost);

private:
  struct TCapture {
    long long Id;
    std::string Command;
    Answer Reply;
  };
  void ServeCaptures();

  IBrowserRequestTarget* target_ = nullptr;
  std::deque<TCapture> captures_;
  bool serving_ = false;
};

} // namespace integration
