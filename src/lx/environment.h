// Environment variables as a value, so that lookups driven by them can be tested.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lx {

using Environment = std::map<std::string, std::string, std::less<>>;

// The variable's value; empty when it is not set.
std::string EnvValue(const Environment& env, std::string_view name);

// The environment of this process.
Environment ProcessEnvironment();

} // namespace lx
