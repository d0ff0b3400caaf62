// The one interface of the two 64-bit block ciphers: keying, burning, and the chained mode that
// both enciphered formats use, with its rule for a last partial block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tw {

class TDCP_blockcipher64 {
public:
  static constexpr size_t BlockSize = 8;
  using TBlock = std::array<uint8_t, BlockSize>;

  virtual ~TDCP_blockcipher64() = default;
  TDCP_blockcipher64(const TDCP_blockcipher64&) = delete;
  TDCP_blockcipher64& operator=(const TDCP_blockcipher64&) = delete;

  // "Blowfish" or "IDEA": the prefix of the cipher's own errors.
  const std::string& Name() const { return name_; }
  bool Initialized() const { return initialized_; }

  // Keys the cipher (burning an earlier key first); InitialChain := E(FF FF FF FF FF FF FF FF).
  void InitCipher(const void* key, size_t keyBits);
  // Fills key material and both chain values with 0xFF and marks the cipher not initialised.
  void BurnCipher();
  // Chain := InitialChain.
  void ResetChain();

  // The chained mode. Full blocks: C = E(P xor Chain), Chain := C. A tail of r < 8 bytes is XORed
  // with the first r bytes of E(Chain) and leaves Chain alone. Input and output may be the same
  // buffer; the output has exactly the input's length. Calls may follow one another as long as
  // all but the last process whole blocks.
  void EncryptChained(const void* in, void* out, size_t size);
  void DecryptChained(const void* in, void* out, size_t size);

  // The raw block transforms of the keyed algorithm.
  void EncryptECB(const void* in, void* out);
  void DecryptECB(const void* in, void* out);

  const TBlock& InitialChain() const { return initialChain_; }
  const TBlock& Chain() const { return chain_; }

protected:
  explicit TDCP_blockcipher64(std::string name);

  // Derived classes call BurnCipher() in their destructors, while their key material still exists.
  virtual void ExpandKey(const uint8_t* key, size_t keyBits) = 0;
  virtual void WipeKey() = 0;
  virtual void EncryptBlock(const uint8_t* in, uint8_t* out) const = 0;
  virtual void DecryptBlock(const uint8_t* in, uint8_t* out) const = 0;
  // Deciphers independent blocks; the ciphers do several at once here.
  virtual void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const = 0;
  // out[i] = D(in[i]) XOR in[i - 1], where the block before in[0] is readable and out does not
  // overlap in. The default calls DecryptBlocks and XORs afterwards.
  virtual void DecryptXorBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
  // The serial part of enciphering: whole blocks, chain carried in and out. The default calls
  // EncryptBlock per block.
  virtual void EncryptChainBlocks(const uint8_t* in, uint8_t* out, size_t blocks,
                                  uint8_t* chain) const;

private:
  void CheckInitialized() const;
  void XorTail(const uint8_t* in, uint8_t* out, size_t size);

  std::string name_;
  bool initialized_ = false;
  TBlock initialChain_, chain_;
};

} // namespace tw
