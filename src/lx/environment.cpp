// Copy of the process environment.
#include "lx/environment.h"

#include <unistd.h>

extern char** environ;

namespace lx {

// Finding by string_view works because the map compares with std::less<>; unset and empty
// variables both give "".
std::string EnvValue(const Environment& env, std::string_view name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

Environment ProcessEnvironment() {
  Environment env;
  // environ may be null. Entries split at the first '=' (A=b=c gives A and "b=c"), and emplace
  // keeps the first of any duplicate name.
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

} // namespace lx
