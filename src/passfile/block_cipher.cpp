// The chained mode and the life cycle shared by the block ciphers.
#include "passfile/block_cipher.h"

#include <algorithm>
#include <cstring>

#include "lx/error.h"
#include "passfile/secure_memory.h"

namespace tw {

namespace {
inline void XorBlock(uint8_t* target, const uint8_t* a, const uint8_t* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  x ^= y;
  std::memcpy(target, &x, 8);
}

// Deciphering works through this many blocks at a time: the ciphertext of a stretch is kept
// aside so that the output may overwrite the input.
constexpr size_t kDecryptStretch = 512;
} // namespace

TDCP_blockcipher64::TDCP_blockcipher64(std::string name) : name_(std::move(name)) {
  initialChain_.fill(0xFF);
  chain_.fill(0xFF);
}

void TDCP_blockcipher64::CheckInitialized() const {
  if (!initialized_) throw lx::Error(name_ + ": Not initialized");
}

void TDCP_blockcipher64::InitCipher(const void* key, size_t keyBits) {
  if (initialized_) BurnCipher();
  ExpandKey(static_cast<const uint8_t*>(key), keyBits);
  initialized_ = true;
  TBlock ones;
  ones.fill(0xFF);
  EncryptBlock(ones.data(), initialChain_.data());
  chain_ = initialChain_;
}

void TDCP_blockcipher64::BurnCipher() {
  WipeKey();
  initialChain_.fill(0xFF);
  chain_.fill(0xFF);
  initialized_ = false;
}

void TDCP_blockcipher64::ResetChain() {
  CheckInitialized();
  chain_ = initialChain_;
}

void TDCP_blockcipher64::EncryptECB(const void* in, void* out) {
  CheckInitialized();
  EncryptBlock(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out));
}

void TDCP_blockcipher64::DecryptECB(const void* in, void* out) {
  CheckInitialized();
  DecryptBlock(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out));
}

void TDCP_blockcipher64::EncryptChainBlocks(const uint8_t* in, uint8_t* out, size_t blocks,
                                            uint8_t* chain) const {
  for (size_t i = 0; i < blocks; ++i, in += BlockSize, out += BlockSize) {
    uint8_t x[BlockSize];
    XorBlock(x, in, chain);
    EncryptBlock(x, chain);
    std::memcpy(out, chain, BlockSize);
  }
}

void TDCP_blockcipher64::XorTail(const uint8_t* in, uint8_t* out, size_t size) {
  SecureArray<BlockSize> keystream;
  EncryptBlock(chain_.data(), keystream.data());
  for (size_t i = 0; i < size; ++i)
    out[i] = in[i] ^ keystream[i];
}

void TDCP_blockcipher64::EncryptChained(const void* inData, void* outData, size_t size) {
  CheckInitialized();
  auto in = static_cast<const uint8_t*>(inData);
  auto out = static_cast<uint8_t*>(outData);
  size_t blocks = size / BlockSize, full = blocks * BlockSize;
  if (blocks) EncryptChainBlocks(in, out, blocks, chain_.data());
  if (size > full) XorTail(in + full, out + full, size - full);
}

void TDCP_blockcipher64::DecryptXorBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  DecryptBlocks(in, out, blocks);
  // The block before in[0] is readable, so stepping back one block stays inside the buffer;
  // (i - 1) * BlockSize would wrap around for the first block.
  const uint8_t* previous = in - BlockSize;
  for (size_t i = 0; i < blocks; ++i, out += BlockSize, previous += BlockSize)
    XorBlock(out, out, previous);
}

void TDCP_blockcipher64::DecryptChained(const void* inData, void* outData, size_t size) {
  CheckInitialized();
  auto in = static_cast<const uint8_t*>(inData);
  auto out = static_cast<uint8_t*>(outData);
  size_t blocks = size / BlockSize, full = blocks * BlockSize;
  // Every block deciphers on its own; only the XOR needs the ciphertext before it. A stretch of
  // ciphertext is kept aside, behind the chain value, so that the output may overwrite the input.
  alignas(64) uint8_t saved[(kDecryptStretch + 1) * BlockSize];
  std::memcpy(saved, chain_.data(), BlockSize);
  for (size_t done = 0; done < blocks;) {
    size_t n = std::min(kDecryptStretch, blocks - done);
    std::memcpy(saved + BlockSize, in + done * BlockSize, n * BlockSize);
    DecryptXorBlocks(saved + BlockSize, out + done * BlockSize, n);
    std::memcpy(saved, saved + n * BlockSize, BlockSize);
    done += n;
  }
  std::memcpy(chain_.data(), saved, BlockSize);
  if (size > full) XorTail(in + full, out + full, size - full);
}

} // namespace tw
