// The bracket "a dialog or message is open", during which idle hiding and the tray menu wait, and
// the one guard that opens and closes it.
#pragma once

namespace app::main_window {

class IDialogBracket {
public:
  // Brackets may nest; hiding waits until the outermost one ends.
  virtual void BeginDialog() = 0;
  virtual void EndDialog() = 0;

protected:
  ~IDialogBracket() = default;
};

// Holds the bracket open for its lifetime, so that an exception out of the dialog closes it too.
class TDialogGuard {
public:
  explicit TDialogGuard(IDialogBracket& bracket) : bracket_(bracket) { bracket_.BeginDialog(); }
  ~TDialogGuard() { bracket_.EndDialog(); }
  TDialogGuard(const TDialogGuard&) = delete;
  TDialogGuard& operator=(const TDialogGuard&) = delete;

private:
  IDialogBracket& bracket_;
};

} // namespace app::main_window
