// Launching addresses with posix_spawn: the error number of a program that cannot be started comes
// back from the call itself, and a thread of its own waits for the program so that no zombie stays.
#include "platform/address_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

int SpawnDetached(const std::string& program, const std::string& argument) {
  posix_spawnattr_t attr;
  if (int e = posix_spawnattr_init(&attr)) return e;
  // The started program outlives us and takes no terminal signals meant for us.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string programArg = program, addressArg = argument;
  char* argv[] = {programArg.data(), addressArg.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) return error;
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

int SpawnAddressLauncher::StartProgram(const std::string& program, const std::string& address) {
  return SpawnDetached(program, address);
}

int SpawnAddressLauncher::OpenAddress(const std::string& address) {
  return SpawnDetached(opener_, address);
}

} // namespace platform
