// tallowin-cli commands over password files: info, list, show, new, passwd, dump, load and merge.
#pragma once

#include "cli/context.h"

namespace cli {

int InfoCommand(Context& ctx);
int ListCommand(Context& ctx);
int ShowCommand(Context& ctx);
int NewCommand(Context& ctx);
int PasswdCommand(Context& ctx);
int DumpCommand(Context& ctx);
int LoadCommand(Context& ctx);
int MergeCommand(Context& ctx);

} // namespace cli
