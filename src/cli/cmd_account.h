// tallowin-cli commands on single accounts of a password file: search, add, edit and rm.
#pragma once

#include "cli/context.h"

namespace cli {

int SearchCommand(Context& ctx);
int AddCommand(Context& ctx);
int EditCommand(Context& ctx);
int RemoveCommand(Context& ctx);

} // namespace cli
