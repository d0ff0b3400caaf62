// The protected copy to the clipboard: the ignore marker, the countdown that clears the clipboard
// again and the status text that counts it down, ownership of what was copied (lost as soon as
// another program copies, while the watcher is on), clearing at exit, and the rules of copying and
// dragging text out of the account fields.
#pragma once

#include <functional>
#include <string>

#include "app/configuration/options.h"
#include "app/main_window/clipboard.h"
#include "lx/ask.h"

namespace app::main_window {

// The six text fields of the account panel.
enum class TAccountField { Username, Password, URL, Email, Category, Note };

// How a drag of field text ended.
enum class TDropResult { Copied, Cancelled, OutOfMemory, Other };

inline constexpr const char* kInformationCopied = "Information copied.";
inline constexpr const char* kClipboardCleared = "Clipboard cleared.";
// The countdown in the message panel, in whole seconds.
std::string ClipboardCountdownText(int seconds);

// What the pointer over a field means: a drag starts on a button press when Allowed; Hint is for
// the message panel, to be shown there only while it is empty.
struct TDragCheck {
  bool Allowed = false;
  std::string Hint;
};

class TClipboardGuard {
public:
  // `setStatusText` writes the message panel of the main window.
  TClipboardGuard(configuration::TTallowinOptions& options, IClipboard& clipboard, lx::IAsk& ask,
                  std::function<void(const std::string&)> setStatusText);
  ~TClipboardGuard();
  TClipboardGuard(const TClipboardGuard&) = delete;
  TClipboardGuard& operator=(const TClipboardGuard&) = delete;

  // Every copy goes through here (UTF-8 text). A clipboard failure propagates to the caller and
  // starts no countdown.
  void CopyText(const std::string& text);
  // A copy another program of the user asked for (tallowin-cli clip): cleared after `seconds`
  // ticks, whatever the options say of the window's own copies, and only while the clipboard
  // still holds it: the clipboard is watched until then even without ProtectClipboard.
  void CopyText(const std::string& text, int seconds);
  // The one-second tick: counts down, shows the seconds left in the message panel, and clears on
  // the tick that brings the count to 1. A copy another program replaced ends the countdown.
  void Tick();
  // "&Clear Clipboard" and the countdown's end: empties the clipboard only while it still holds
  // this program's copy; the primary selection this program holds is emptied in any case.
  void ClearClipboard();
  // The window may close: with AutoClearClipboard on, a copy still held is emptied now, before
  // a clipboard manager can take it over from the exiting program.
  void ClearAtExit();
  // Text selected in the program's fields leaves the primary selection (the account is hidden,
  // the file closes, the program ends).
  void ClearSelection();

  // The watcher follows ProtectClipboard (at start and after the preferences).
  void ApplyProtectOption();
  // The preferences were confirmed.
  void OptionsConfirmed();

  bool OwnsClipboard() const { return owns_; }
  int ClipboardCountdown() const { return countdown_; }
  bool WatcherEnabled() const { return watching_; }

  // Shift held over a field: may a press start a drag, and which hint goes to the message panel.
  TDragCheck CheckDrag(TAccountField field, bool shiftHeld) const;
  // A drag of field text ended; dragged text never starts the countdown.
  void DragEnded(TDropResult result);
  static const char* DropResultText(TDropResult result);

private:
  void Captured();
  void EndCountdownText();
  // Watches the clipboard while ProtectClipboard or a copy of another program asks for it.
  void UpdateWatcher();
  // A countdown runs: the options' for the window's copies, its own for another program's.
  bool Counting() const { return options_.AutoClearClipboard || ownCountdown_; }

  configuration::TTallowinOptions& options_;
  IClipboard& clipboard_;
  lx::IAsk& ask_;
  std::function<void(const std::string&)> setStatusText_;
  bool owns_ = false;
  int countdown_ = 0;
  // The message panel shows the countdown (and is emptied when it ends without a clear).
  bool countdownShown_ = false;
  // The watcher's capture handler is set: a change of the clipboard ends ownership.
  bool captureArmed_ = false;
  bool watching_ = false;
  // The copy came with its own countdown (CopyText with seconds).
  bool ownCountdown_ = false;
};

} // namespace app::main_window
