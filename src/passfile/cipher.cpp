// Key derivation, cipher creation and the passphrase verifier.
#include "passfile/cipher.h"

#include <botan/mem_ops.h>

#include <string>

#include "lx/error.h"

namespace tw {

TKeyBlock DeriveKeyBlock(lx::AnsiStringView passphrase) {
  TKeyBlock block;
  block.bytes.fill(0xFF);
  TDCP_sha1 hash;
  hash.Init();
  hash.UpdateStr(lx::AnsiBytes(passphrase));
  hash.Final(block.data());
  return block;
}

std::unique_ptr<TDCP_blockcipher64> CreateCipher(int algorithm) {
  switch (algorithm) {
  case kAlgorithmBlowfish: return std::make_unique<TDCP_blowfish>();
  case kAlgorithmIdea: return std::make_unique<TDCP_idea>();
  }
  throw lx::Error("Unknown cipher algorithm " + std::to_string(algorithm));
}

TVerifier MakeVerifier(TDCP_blockcipher64& cipher, const TKeyBlock& keyBlock) {
  TVerifier verifier;
  cipher.EncryptChained(keyBlock.data(), verifier.data(), kKeyBlockSize);
  cipher.ResetChain();
  return verifier;
}

TKeyedCipher KeyCipher(int algorithm, lx::AnsiStringView passphrase) {
  TKeyedCipher keyed{CreateCipher(algorithm), {}};
  TKeyBlock keyBlock = DeriveKeyBlock(passphrase);
  keyed.Cipher->InitCipher(keyBlock.data(), kKeyBlockBits);
  keyed.Verifier = MakeVerifier(*keyed.Cipher, keyBlock);
  return keyed;
}

bool VerifierMatches(const TVerifier& verifier, const uint8_t* stored) {
  return Botan::constant_time_compare(verifier.data(), stored, kVerifierSize);
}

} // namespace tw
