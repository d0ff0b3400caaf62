// The message shown when the desktop's opener could not be started for an address, built from
// the system error number the launcher reports.
#pragma once

#include <string>

namespace app::main_window {

// The system's text for an error number, as strerror gives it ("No such file or directory").
std::string SystemErrorText(int systemError);

// "Error <number> launching external program: <the system's text>."; when the opener itself is
// missing (ENOENT) a sentence follows saying that no program is there to open such addresses.
std::string LaunchErrorText(int systemError);

} // namespace app::main_window
