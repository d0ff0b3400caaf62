// The one-second tick that drives the idle count, the clipboard countdown and the passphrase
// prompt's countdown.
#pragma once

#include <functional>

namespace app::main_window {

class ITicker {
public:
  virtual ~ITicker() = default;
  // Calls onTick once a second from the user-interface loop until Stop(); a new Start replaces
  // the callback and starts the second anew.
  virtual void Start(std::function<void()> onTick) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

} // namespace app::main_window
