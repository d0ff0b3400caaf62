// The clock: the current local date-time, replaceable by tests.
#pragma once

#include "lx/datetime_value.h"

namespace lx {

class IClock {
public:
  virtual ~IClock() = default;
  virtual TDateTime Now() const = 0;
};

class SystemClock : public IClock {
public:
  TDateTime Now() const override;
};

class FixedClock : public IClock {
public:
  explicit FixedClock(TDateTime value = 0) : value_(value) {}
  TDateTime Now() const override { return value_; }
  void Set(TDateTime value) { value_ = value; }

private:
  TDateTime value_;
};

// The process-wide clock; the system clock unless one is installed. Passing null restores it.
const IClock& CurrentClock();
void InstallClock(const IClock* clock);
inline TDateTime Now() { return CurrentClock().Now(); }

} // namespace lx
