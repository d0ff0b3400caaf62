// The cipher suite shared by both enciphered formats: algorithm numbers, the key block derived
// from a passphrase, keyed ciphers, the chained mode and the 32-byte passphrase verifier.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "lx/ansi_string.h"
#include "passfile/block_cipher.h"
#include "passfile/blowfish.h"
#include "passfile/idea.h"
#include "passfile/secure_memory.h"
#include "passfile/sha1.h"

namespace tw {

// The algorithm byte of both file formats.
constexpr uint8_t kAlgorithmBlowfish = 0;
constexpr uint8_t kAlgorithmIdea = 1;
constexpr int kAlgorithmCount = 2;
// The names shown to the user, in algorithm order.
constexpr std::array<const char*, kAlgorithmCount> kAlgorithmNames = {"Blowfish", "Idea"};
constexpr bool IsKnownAlgorithm(int algorithm) { return algorithm == 0 || algorithm == 1; }

constexpr size_t kKeyBlockSize = 32;
constexpr size_t kKeyBlockBits = kKeyBlockSize * 8;
constexpr size_t kVerifierSize = 32;

using TKeyBlock = SecureArray<kKeyBlockSize>;
using TVerifier = std::array<uint8_t, kVerifierSize>;

// SHA-1 of the passphrase's bytes in bytes 0 to 19; bytes 20 to 31 are 0xFF.
TKeyBlock DeriveKeyBlock(lx::AnsiStringView passphrase);

// An unkeyed cipher for algorithm 0 or 1. Throws lx::Error for any other number: callers check the
// number first (IsKnownAlgorithm), as it comes from a file.
std::unique_ptr<TDCP_blockcipher64> CreateCipher(int algorithm);

// The key block enciphered in the chained mode by a cipher just keyed with it; the chain is then
// reset for the data that follows.
TVerifier MakeVerifier(TDCP_blockcipher64& cipher, const TKeyBlock& keyBlock);

// A cipher keyed from a passphrase and its verifier; the chain stands at InitialChain. Releasing
// the cipher burns it.
struct TKeyedCipher {
  std::unique_ptr<TDCP_blockcipher64> Cipher;
  TVerifier Verifier;
};
TKeyedCipher KeyCipher(int algorithm, lx::AnsiStringView passphrase);

// Compares all 32 bytes, in constant time.
bool VerifierMatches(const TVerifier& verifier, const uint8_t* stored);

} // namespace tw
