// The main window's Import command: it needs an open file, lends the import window the open
// file's naming rule and its way of adding accounts, and shows the file afterwards.
#pragma once

#include <functional>

#include "exchange/csv_import.h"

namespace app {

class TMainController;

// The callbacks the import window gets from the main window.
tw::TImportTarget ImportTarget(TMainController& main);

// Runs `showDialog` (the modal import window) with the callbacks when a file is open, otherwise
// shows CheckState's warning. Afterwards the account view is rebuilt on the first account and the
// document marked modified.
void RunImportCommand(TMainController& main,
                      const std::function<void(const tw::TImportTarget&)>& showDialog);

} // namespace app
