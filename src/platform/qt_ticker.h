// The one-second tick from a Qt timer on the user-interface loop.
#pragma once

#include <QTimer>

#include "app/main_window/ticker.h"

namespace platform {

class QtTicker : public app::main_window::ITicker {
public:
  QtTicker();
  void Start(std::function<void()> onTick) override;
  void Stop() override;
  bool Running() const override { return timer_.isActive(); }

private:
  QTimer timer_;
  std::function<void()> onTick_;
};

} // namespace platform
