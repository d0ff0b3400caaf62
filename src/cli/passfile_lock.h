// The lock a tallowin-cli command holds on a password file it writes without opening it through the
// document session (which holds the lock of every file it opens or creates).
#pragma once

#include <optional>
#include <string>

#include "cli/context.h"
#include "lx/file_lock.h"

namespace cli {

// Waits up to ctx.lockWait for the lock of the password file at path. Empty when another program
// kept it all that time; that has been said on standard error.
std::optional<lx::FileLock> LockPassFile(Context& ctx, const std::string& path);

// Says on standard error that another program holds the file.
void ReportFileInUse(Context& ctx, const std::string& path);

} // namespace cli
