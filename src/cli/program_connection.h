// Talking to the running desktop program over its browser-bridge socket: one JSON line out, one
// line back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Sends all of `bytes`; false when the program has gone or stopped reading.
bool SendAll(int socket, std::string_view bytes);

// The first line the program sends back, without its line break; nothing when it closes first
// (or, on a socket with a receive timeout, does not answer in time).
std::optional<std::string> ReadLine(int socket);

} // namespace cli
