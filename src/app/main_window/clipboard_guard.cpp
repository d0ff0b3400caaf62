// The protected copy, the clearing countdown, ownership and the field drag rules.
#include "app/main_window/clipboard_guard.h"

#include <exception>

namespace app::main_window {

TClipboardGuard::TClipboardGuard(configuration::TTallowinOptions& options, IClipboard& clipboard,
                                 lx::IAsk& ask,
                                 std::function<void(const std::string&)> setStatusText)
    : options_(options), clipboard_(clipboard), ask_(ask),
      setStatusText_(std::move(setStatusText)) {}

TClipboardGuard::~TClipboardGuard() {
  if (watching_) clipboard_.OnChanged(nullptr);
}

void TClipboardGuard::ApplyProtectOption() { UpdateWatcher(); }

void TClipboardGuard::UpdateWatcher() {
  const bool wanted = options_.ProtectClipboard || ownCountdown_;
  if (wanted == watching_) return;
  watching_ = wanted;
  // The desktop's clipboard announces every change itself; there is no chain of watchers to
  // forward to.
  if (watching_)
    clipboard_.OnChanged([this] { Captured(); });
  else
    clipboard_.OnChanged(nullptr);
}

void TClipboardGuard::OptionsConfirmed() {
  ApplyProtectOption();
  if (!options_.AutoClearClipboard && !ownCountdown_) {
    countdown_ = 0;
    EndCountdownText();
  }
}

std::string ClipboardCountdownText(int seconds) {
  return "Clipboard clears in " + std::to_string(seconds) + " s";
}

void TClipboardGuard::EndCountdownText() {
  if (!countdownShown_) return;
  countdownShown_ = false;
  setStatusText_("");
}

void TClipboardGuard::Captured() {
  if (captureArmed_) owns_ = false;
}

void TClipboardGuard::CopyText(const std::string& text) {
  // Our own copy is announced to the watcher while it is made; ownership is taken after it.
  clipboard_.SetText(text, options_.CopySetIgnoreFlag);
  // This copy replaces one that came with its own countdown: the options rule again.
  ownCountdown_ = false;
  UpdateWatcher();
  if (options_.AutoClearClipboard) {
    countdown_ = options_.AutoClearClipboardInt;
    owns_ = true;
    captureArmed_ = true;
  } else {
    countdown_ = 0;
    owns_ = false;
    captureArmed_ = false;
  }
  countdownShown_ = false;
  setStatusText_(kInformationCopied);
}

void TClipboardGuard::CopyText(const std::string& text, int seconds) {
  clipboard_.SetText(text, options_.CopySetIgnoreFlag);
  ownCountdown_ = true;
  UpdateWatcher();
  // The clear comes on the tick that brings the count to 1: the last of `seconds` ticks.
  countdown_ = seconds + 1;
  owns_ = true;
  captureArmed_ = true;
  countdownShown_ = false;
  setStatusText_(kInformationCopied);
}

void TClipboardGuard::Tick() {
  if (!Counting() || countdown_ <= 0) return;
  if (!owns_) {
    // Another program's copy replaced ours: there is nothing left to clear.
    countdown_ = 0;
    ownCountdown_ = false;
    UpdateWatcher();
    EndCountdownText();
    return;
  }
  --countdown_;
  if (countdown_ == 1) {
    ClearClipboard();
  } else if (countdown_ > 1) {
    // The clear comes on the tick that brings the count to 1.
    countdownShown_ = true;
    setStatusText_(ClipboardCountdownText(countdown_ - 1));
  }
}

void TClipboardGuard::ClearClipboard() {
  captureArmed_ = false;
  countdown_ = 0;
  ownCountdown_ = false;
  UpdateWatcher();
  ClearSelection();
  // Text that another program placed on the clipboard is never cleared.
  if (!owns_) {
    EndCountdownText();
    return;
  }
  owns_ = false;
  try {
    clipboard_.Clear();
    countdownShown_ = false;
    setStatusText_(kClipboardCleared);
  } catch (const std::exception& e) {
    EndCountdownText();
    ask_.Show(std::string("Could not clear clipboard: ") + e.what(), "Warning",
              lx::MsgKind::Warning, lx::MsgButtons::Ok);
  }
}

void TClipboardGuard::ClearSelection() { clipboard_.ClearSelection(); }

void TClipboardGuard::ClearAtExit() {
  if (owns_ && Counting()) ClearClipboard();
}

TDragCheck TClipboardGuard::CheckDrag(TAccountField field, bool shiftHeld) const {
  TDragCheck check;
  check.Allowed = shiftHeld && options_.DragTextAllow;
  if (!options_.CopyOnDblClick && (field == TAccountField::URL || field == TAccountField::Email))
    check.Hint = "Double-click to launch";
  else if (options_.DragTextAllow)
    check.Hint = "Hold down SHIFT to drag text";
  return check;
}

const char* TClipboardGuard::DropResultText(TDropResult result) {
  switch (result) {
  case TDropResult::Copied: return "Copied successfully";
  case TDropResult::Cancelled: return "Drop cancelled";
  case TDropResult::OutOfMemory: return "Cannot drop, out of memory.";
  case TDropResult::Other: break;
  }
  return "Drop canceled or unknown error.";
}

void TClipboardGuard::DragEnded(TDropResult result) { setStatusText_(DropResultText(result)); }

} // namespace app::main_window
