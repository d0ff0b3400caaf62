// Idle hiding suspended while one of the main window's modal dialogs is open.
#pragma once

#include "app/main_controller.h"

namespace app {

class TMainDialogScope {
public:
  explicit TMainDialogScope(TMainController& main) : main_(main) { main_.BeginDialog(); }
  ~TMainDialogScope() { main_.EndDialog(); }
  TMainDialogScope(const TMainDialogScope&) = delete;
  TMainDialogScope& operator=(const TMainDialogScope&) = delete;

private:
  TMainController& main_;
};

} // namespace app
