// Keeping a process's secrets out of core files and away from debuggers.
#pragma once

namespace lx {

// Called first thing by each program: no core file is written for this process, other processes
// of the same user may neither attach to it nor read its memory, and when the memory-lock limit
// is unlimited every page is locked as it is touched, so that nothing reaches swap. Each step that
// the system refuses is skipped; the program runs on either way.
void HardenProcess();

} // namespace lx
