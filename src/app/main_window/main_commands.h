// What each command of the main window's menus, toolbars and tray icon runs: the one table of
// command handlers.
#pragma once

#include "app/main_window/main_controller.h"

namespace app::main_window {

class TMainWindowParts;

// Runs the command on the controller or, for the commands that need them, on the window's other
// parts; without those parts (a controller without its window) such a command says it is not
// available.
void RunMainCommand(TMainCommand command, TMainController& main, TMainWindowParts* parts,
                    TKeyState keys);

} // namespace app::main_window
