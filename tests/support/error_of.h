// The text of the failure an action raises, for asserting exact messages.
#pragma once

#include <functional>
#include <string>

#include "lx/error.h"

namespace testing_support {

inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const lx::Error& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace testing_support
