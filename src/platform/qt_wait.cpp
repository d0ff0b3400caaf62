// A local event loop that ends with a single-shot timer.
#include "platform/qt_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace platform {

void WaitHandlingEvents(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace platform
