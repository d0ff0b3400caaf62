// Wiping memory with the C library's zeroing that is never optimised away.
#include "lx/secure_wipe.h"

#include <string.h>

namespace lx {

void SecureWipe(void* data, std::size_t size) { explicit_bzero(data, size); }

} // namespace lx
