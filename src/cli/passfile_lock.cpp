// Taking a password file's lock for a command, and saying so when another program has it.
#include "cli/passfile_lock.h"

#include <ostream>

namespace cli {

std::optional<lx::FileLock> LockPassFile(Context& ctx, const std::string& path) {
  auto lock = lx::FileLock::Acquire(path, ctx.lockWait);
  if (!lock) ReportFileInUse(ctx, path);
  return lock;
}

void ReportFileInUse(Context& ctx, const std::string& path) {
  ctx.err << "tallowin-cli: the password file \"" << TerminalText(path)
          << "\" is in use by another program; try again when it is done\n";
}

} // namespace cli
