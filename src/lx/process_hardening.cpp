// Disabling core dumps and ptrace attachment, and locking memory where the limit allows.
#include "lx/process_hardening.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace lx {

void HardenProcess() {
  // Both limits, so that nothing the process runs later can raise them again.
  const struct rlimit noCore { 0, 0 };
  ::setrlimit(RLIMIT_CORE, &noCore);
  // Also makes /proc/<pid>/mem and the like root's only.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // With a finite limit, locking every future page would make allocations fail once it is
  // reached; then only the locked pool of the crypto library holds key material.
  struct rlimit memlock {};
  if (::getrlimit(RLIMIT_MEMLOCK, &memlock) == 0 && memlock.rlim_cur == RLIM_INFINITY)
    ::mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT);
}

} // namespace lx
