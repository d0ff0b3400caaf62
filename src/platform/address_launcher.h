// Starting a program for a web or e-mail address: the browser program named in the options, or the
// desktop's opener (xdg-open). No shell comes between: the address is one argument.
#pragma once

#include <string>

#include "app/main_window/main_controller.h"

namespace platform {

class SpawnAddressLauncher : public app::main_window::IAddressLauncher {
public:
  // The desktop's opener, looked up in PATH.
  explicit SpawnAddressLauncher(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  int StartProgram(const std::string& program, const std::string& address) override;
  int OpenAddress(const std::string& address) override;

private:
  std::string opener_;
};

// Starts the program (looked up in PATH when it holds no "/") with the one argument, in a session
// of its own, and reaps it when it ends. 0 when it started, else the system's error number.
int SpawnDetached(const std::string& program, const std::string& argument);

} // namespace platform
