// tallowin-cli clip: one field of an account on the clipboard for a number of seconds, through the
// running desktop program when there is one, else through the desktop's own clipboard program.
#pragma once

#include "cli/context.h"

namespace cli {

int ClipCommand(Context& ctx);

} // namespace cli
