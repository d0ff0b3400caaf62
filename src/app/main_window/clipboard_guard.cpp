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

void TClipboardGuard::ApplyProtectOption() {
  if (options_.ProtectClipboard == watching_) return;
  watching_ = options_.ProtectClipboard;
  // The desktop's clipboard announces every change itself; there is no chain of watchers to
  // forward to.
  if (watching_)
    clipboard_.OnChanged([this] { Captured(); });
  else
    clipboard_.OnChanged(nullptr);
}

void TClipboardGuard::OptionsConfirmed() {
  ApplyProtectOption();
  if (!options_.AutoClearClipboard) countdown_ = 0;
}

void TClipboardGuard::Captured() {
  if (captureArmed_) owns_ = false;
}

void TClipboardGuard::CopyText(const std::string& text) {
  // Our own copy is announced to the watcher while it is made; ownership is taken after it.
  clipboard_.SetText(text, options_.CopySetIgnoreFlag);
  if (options_.AutoClearClipboard) {
    countdown_ = options_.AutoClearClipboardInt;
    owns_ = true;
    captureArmed_ = true;
  }
  setStatusText_(kInformationCopied);
}

void TClipboardGuard::Tick() {
  if (!options_.AutoClearClipboard || countdown_ <= 0) return;
  --countdown_;
  if (countdown_ == 1) ClearClipboard();
}

void TClipboardGuard::ClearClipboard() {
  captureArmed_ = false;
  countdown_ = 0;
  // Text that another program placed on the clipboard is never cleared.
  if (!owns_) return;
  owns_ = false;
  try {
    clipboard_.Clear();
    setStatusText_(kClipboardCleared);
  } catch (const std::exception& e) {
    ask_.Show(std::string("Could not clear clipboard: ") + e.what(), "Warning",
              lx::MsgKind::Warning, lx::MsgButtons::Ok);
  }
}

void TClipboardGuard::ClearAtExit() {
  if (owns_ && options_.AutoClearClipboard) ClearClipboard();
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
