// Waiting a moment while the user interface keeps handling its events.
#pragma once

#include <chrono>

namespace platform {

void WaitHandlingEvents(std::chrono::milliseconds time);

} // namespace platform
