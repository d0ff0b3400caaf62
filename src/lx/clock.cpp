// The system clock and the process-wide clock slot.
#include "lx/clock.h"

#include <chrono>

namespace lx {

// Splits the system time into whole seconds and a millisecond remainder (12345 ms gives 12 s and
// 345 ms) for FromTimeT to turn into local time.
TDateTime SystemClock::Now() const {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return FromTimeT(static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000));
}

namespace {
const IClock* installed = nullptr;
}

// Any installed clock wins until InstallClock(nullptr); only the pointer is kept, so that clock
// must outlive its use.
const IClock& CurrentClock() {
  static const SystemClock system;
  return installed ? *installed : system;
}

void InstallClock(const IClock* clock) { installed = clock; }

} // namespace lx
