// tallowin-cli import: accounts from a CSV file added to a password file.
#pragma once

#include "cli/context.h"

namespace cli {

int ImportCommand(Context& ctx);

} // namespace cli
