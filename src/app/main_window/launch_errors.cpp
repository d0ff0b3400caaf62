// Launch error messages from the system error numbers of spawning the desktop's opener.
#include "app/main_window/launch_errors.h"

#include <cerrno>
#include <cstring>

#include "lx/error.h"

namespace app::main_window {

std::string SystemErrorText(int systemError) { return std::strerror(systemError); }

std::string LaunchErrorText(int systemError) {
  std::string text = lx::Format("Error %s launching external program: %s.",
                                {std::to_string(systemError), SystemErrorText(systemError)});
  if (systemError == ENOENT) text += " No program is installed that opens such addresses.";
  return text;
}

} // namespace app::main_window
