// IDEA on the library's primitive, which deciphers eight blocks at once with SIMD where it can.
#include "passfile/idea.h"

#include <botan/block_cipher.h>

#include <algorithm>

#include "passfile/secure_memory.h"

namespace tw {

TDCP_idea::TDCP_idea()
    : TDCP_blockcipher64("IDEA"), idea_(Botan::BlockCipher::create_or_throw("IDEA")) {}

TDCP_idea::~TDCP_idea() { BurnCipher(); }

void TDCP_idea::ExpandKey(const uint8_t* key, size_t keyBits) {
  SecureArray<KeyBytes> used;
  std::copy_n(key, std::min(keyBits / 8, KeyBytes), used.data());
  idea_->set_key(used.data(), used.size());
}

void TDCP_idea::WipeKey() { idea_->clear(); }

void TDCP_idea::EncryptBlock(const uint8_t* in, uint8_t* out) const { idea_->encrypt(in, out); }

void TDCP_idea::DecryptBlock(const uint8_t* in, uint8_t* out) const { idea_->decrypt(in, out); }

void TDCP_idea::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  idea_->decrypt_n(in, out, blocks);
}

} // namespace tw
