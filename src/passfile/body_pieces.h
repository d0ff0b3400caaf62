// The size of the pieces in which a password file's body is enciphered and deciphered.
#pragma once

#include <cstddef>

#include "passfile/block_cipher.h"

namespace tw {

// A multiple of the block size, so that every piece but the last holds whole blocks.
// The fuzz build makes pieces small, so that short inputs already cross their boundaries.
#ifdef TALLOWIN_PIECE_SIZE
inline constexpr std::size_t kBodyPieceSize = TALLOWIN_PIECE_SIZE;
#else
inline constexpr std::size_t kBodyPieceSize = 64 * 1024;
#endif
static_assert(kBodyPieceSize % TDCP_blockcipher64::BlockSize == 0);

} // namespace tw
