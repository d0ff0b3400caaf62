// tallowin-cli encrypt and decrypt: single files to and from ".vxc".
#pragma once

#include "cli/context.h"

namespace cli {

int EncryptCommand(Context& ctx);
int DecryptCommand(Context& ctx);

} // namespace cli
