// A QTimer firing once a second.
#include "platform/qt_ticker.h"

namespace platform {

QtTicker::QtTicker() {
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The callback may stop or restart the ticker; it runs on a copy.
    if (auto tick = onTick_) tick();
  });
}

void QtTicker::Start(std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timer_.start();
}

void QtTicker::Stop() {
  timer_.stop();
  onTick_ = nullptr;
}

} // namespace platform
