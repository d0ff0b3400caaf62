// tallowin-cli generate: random passphrases for scripts.
#pragma once

#include "cli/context.h"

namespace cli {

int GenerateCommand(Context& ctx);

} // namespace cli
