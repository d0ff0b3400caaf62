// Elapsed time that never jumps with the wall clock: countdowns and delays measure with it.
#pragma once

#include <chrono>

namespace lx {

class IMonotonicClock {
public:
  virtual ~IMonotonicClock() = default;
  virtual std::chrono::steady_clock::time_point Now() const = 0;
};

class SteadyClock : public IMonotonicClock {
public:
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::now();
  }
};

} // namespace lx
