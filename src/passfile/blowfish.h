// Blowfish: 16 rounds, 64-bit blocks as two big-endian 32-bit halves, keys of 1 to 56 bytes.
// Written here rather than taken from the library: the serial chained enciphering keeps the chain
// in registers, and deciphering runs several blocks side by side.
#pragma once

#include "passfile/block_cipher.h"
#include "passfile/secure_memory.h"

namespace tw {

namespace blowfish_detail {
extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[1024];
} // namespace blowfish_detail

class TDCP_blowfish final : public TDCP_blockcipher64 {
public:
  static constexpr size_t MaxKeyBytes = 56;

  TDCP_blowfish();
  ~TDCP_blowfish() override;

protected:
  // Throws lx::Error "Blowfish: Invalid key size" outside 8 to 448 bits.
  void ExpandKey(const uint8_t* key, size_t keyBits) override;
  void WipeKey() override;
  void EncryptBlock(const uint8_t* in, uint8_t* out) const override;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const override;
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override;
  void DecryptXorBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const override;
  void EncryptChainBlocks(const uint8_t* in, uint8_t* out, size_t blocks,
                          uint8_t* chain) const override;

private:
  // The P-array (18 words) followed by the four S-boxes (256 words each).
  Botan::secure_vector<uint32_t> state_;
};

} // namespace tw
