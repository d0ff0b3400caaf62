// The idle rules as the document session and the main window's controller reach them: the idle
// count, the dialog bracket, and restoring a minimised program for a question.
#pragma once

#include "app/main_window/dialog_guard.h"

namespace app::main_window {

class IIdleHooks : public IDialogBracket {
public:
  // The idle counter starts again.
  virtual void ResetIdle() = 0;
  // Restores a minimised program for a question; true when it was minimised, so that
  // MinimizeAgain() follows the answer.
  virtual bool RestoreIfMinimized() = 0;
  virtual void MinimizeAgain() = 0;

protected:
  ~IIdleHooks() = default;
};

// Something that shows the user a long operation is running.
class IBusyIndicator {
public:
  virtual void SetBusy(bool busy) = 0;

protected:
  ~IBusyIndicator() = default;
};

} // namespace app::main_window
