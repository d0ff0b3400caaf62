// The Blowfish key schedule and block transforms.
#include "passfile/blowfish.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lx/error.h"
#include "lx/secure_wipe.h"

namespace tw {

namespace {
constexpr size_t kPWords = 18, kSWords = 1024;

inline uint32_t LoadBE(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}

inline void StoreBE(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

inline uint32_t F(const uint32_t* S, uint32_t x) {
  const uint32_t* S1 = S + 256;
  const uint32_t* S2 = S + 512;
  const uint32_t* S3 = S + 768;
  return ((S[x >> 24] + S1[static_cast<uint8_t>(x >> 16)]) ^ S2[static_cast<uint8_t>(x >> 8)]) +
         S3[static_cast<uint8_t>(x)];
}

// The round key is mixed into the half before the round function is ready, so that only one XOR
// follows the table look-ups on the serial path; the empty asm keeps the compiler from regrouping.
inline uint32_t Premix(uint32_t half, uint32_t key) {
  half ^= key;
  asm("" : "+r"(half));
  return half;
}

inline void Encipher(const uint32_t* P, const uint32_t* S, uint32_t& left, uint32_t& right) {
  uint32_t l = left ^ P[0], r = right;
#pragma GCC unroll 8
  for (int i = 1; i < 17; i += 2) {
    r = Premix(r, P[i]) ^ F(S, l);
    l = Premix(l, P[i + 1]) ^ F(S, r);
  }
  left = r ^ P[17];
  right = l;
}

inline void Decipher(const uint32_t* P, const uint32_t* S, uint32_t& left, uint32_t& right) {
  uint32_t l = left ^ P[17], r = right;
#pragma GCC unroll 8
  for (int i = 16; i > 0; i -= 2) {
    r ^= F(S, l) ^ P[i];
    l ^= F(S, r) ^ P[i - 1];
  }
  left = r ^ P[0];
  right = l;
}

// N blocks side by side: their table look-ups overlap instead of waiting on one another. With
// Chained, each result is XORed with the block before its input.
template <int N, bool Chained>
inline void DecipherN(const uint32_t* P, const uint32_t* S, const uint8_t* in, uint8_t* out) {
  uint32_t l[N], r[N];
#pragma GCC unroll 8
  for (int k = 0; k < N; ++k) {
    l[k] = LoadBE(in + 8 * k) ^ P[17];
    r[k] = LoadBE(in + 8 * k + 4);
  }
#pragma GCC unroll 8
  for (int i = 16; i > 0; i -= 2) {
#pragma GCC unroll 8
    for (int k = 0; k < N; ++k)
      r[k] ^= F(S, l[k]) ^ P[i];
#pragma GCC unroll 8
    for (int k = 0; k < N; ++k)
      l[k] ^= F(S, r[k]) ^ P[i - 1];
  }
#pragma GCC unroll 8
  for (int k = 0; k < N; ++k) {
    uint32_t left = r[k] ^ P[0], right = l[k];
    if constexpr (Chained) {
      left ^= LoadBE(in + 8 * k - 8);
      right ^= LoadBE(in + 8 * k - 4);
    }
    StoreBE(out + 8 * k, left);
    StoreBE(out + 8 * k + 4, right);
  }
}

constexpr int kWay = 8;
} // namespace

TDCP_blowfish::TDCP_blowfish() : TDCP_blockcipher64("Blowfish"), state_(kPWords + kSWords) {
  BurnCipher();
}

TDCP_blowfish::~TDCP_blowfish() { BurnCipher(); }

void TDCP_blowfish::ExpandKey(const uint8_t* key, size_t keyBits) {
  size_t bytes = keyBits / 8;
  if (bytes == 0 || bytes > MaxKeyBytes) throw lx::Error("Blowfish: Invalid key size");
  uint32_t* P = state_.data();
  uint32_t* S = P + kPWords;
  std::copy_n(blowfish_detail::kInitialP, kPWords, P);
  std::copy_n(blowfish_detail::kInitialS, kSWords, S);
  for (size_t i = 0, j = 0; i < kPWords; ++i) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k, j = (j + 1) % bytes)
      word = (word << 8) | key[j];
    P[i] ^= word;
  }
  uint32_t l = 0, r = 0;
  for (size_t i = 0; i < kPWords + kSWords; i += 2) {
    Encipher(P, S, l, r);
    state_[i] = l;
    state_[i + 1] = r;
  }
}

void TDCP_blowfish::WipeKey() { lx::SecureWipe(state_.data(), state_.size() * sizeof state_[0]); }

void TDCP_blowfish::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t l = LoadBE(in), r = LoadBE(in + 4);
  Encipher(state_.data(), state_.data() + kPWords, l, r);
  StoreBE(out, l);
  StoreBE(out + 4, r);
}

void TDCP_blowfish::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t l = LoadBE(in), r = LoadBE(in + 4);
  Decipher(state_.data(), state_.data() + kPWords, l, r);
  StoreBE(out, l);
  StoreBE(out + 4, r);
}

void TDCP_blowfish::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  const uint32_t* P = state_.data();
  const uint32_t* S = P + kPWords;
  for (; blocks >= kWay; blocks -= kWay, in += 8 * kWay, out += 8 * kWay)
    DecipherN<kWay, false>(P, S, in, out);
  for (; blocks; --blocks, in += 8, out += 8)
    DecipherN<1, false>(P, S, in, out);
}

void TDCP_blowfish::DecryptXorBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
  const uint32_t* P = state_.data();
  const uint32_t* S = P + kPWords;
  for (; blocks >= kWay; blocks -= kWay, in += 8 * kWay, out += 8 * kWay)
    DecipherN<kWay, true>(P, S, in, out);
  for (; blocks; --blocks, in += 8, out += 8)
    DecipherN<1, true>(P, S, in, out);
}

void TDCP_blowfish::EncryptChainBlocks(const uint8_t* in, uint8_t* out, size_t blocks,
                                       uint8_t* chain) const {
  const uint32_t* P = state_.data();
  const uint32_t* S = P + kPWords;
  // The output left half is x ^ P[17]; the next block's first step XORs it with its input and
  // P[0]. Carrying x instead lets those three keys fold into one value computed off the serial
  // path.
  const uint32_t outerKeys = P[17] ^ P[0];
  uint32_t x = LoadBE(chain) ^ P[17], y = LoadBE(chain + 4);
  for (; blocks; --blocks, in += 8, out += 8) {
    uint32_t l = Premix(LoadBE(in), outerKeys) ^ x;
    uint32_t r = y ^ LoadBE(in + 4);
#pragma GCC unroll 8
    for (int i = 1; i < 17; i += 2) {
      r = Premix(r, P[i]) ^ F(S, l);
      l = Premix(l, P[i + 1]) ^ F(S, r);
    }
    x = r;
    y = l;
    StoreBE(out, x ^ P[17]);
    StoreBE(out + 4, y);
  }
  StoreBE(chain, x ^ P[17]);
  StoreBE(chain + 4, y);
}

} // namespace tw
