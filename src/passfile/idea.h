// IDEA: 8.5 rounds, 64-bit blocks of four big-endian 16-bit words, a 128-bit key.
#pragma once

#include <memory>

#include "passfile/block_cipher.h"

namespace Botan {
class BlockCipher;
}

namespace tw {

class TDCP_idea final : public TDCP_blockcipher64 {
public:
  static constexpr size_t KeyBytes = 16;

  TDCP_idea();
  ~TDCP_idea() override;

protected:
  // Takes the first 16 key bytes; a larger key size is accepted and its excess ignored, a smaller
  // one is padded with zero bytes.
  void ExpandKey(const uint8_t* key, size_t keyBits) override;
  void WipeKey() override;
  void EncryptBlock(const uint8_t* in, uint8_t* out) const override;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const override;
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override;

private:
  std::unique_ptr<Botan::BlockCipher> idea_;
};

} // namespace tw
