// Fuzz target: plain bodies. The first byte picks the version (its low two bits, plus one) and
// whether the file is read for a merge (bit 2); the rest is the plain body, which is enciphered
// under the fixed passphrase into a file without encryption, so that the fuzzer works on the
// records themselves rather than on ciphertext.
#include <vector>

#include "fuzz_support.h"
#include "passfile/cipher.h"
#include "passfile/passfile_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  if (size == 0) return 0;
  const std::uint8_t version = static_cast<std::uint8_t>((data[0] & 3) + 1);
  const bool forMerge = (data[0] & 4) != 0;
  const std::size_t bodySize = size - 1;

  std::vector<std::uint8_t> bytes = {'A', 'C', 'K', 'P', 'F', version, 0xFF, 0};
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(bodySize >> (8 * i)));
  auto keyed = tw::KeyCipher(tw::kAlgorithmBlowfish, tw::kFixedPassphrase);
  bytes.insert(bytes.end(), keyed.Verifier.begin(), keyed.Verifier.end());
  const std::size_t bodyAt = bytes.size();
  bytes.insert(bytes.end(), data + 1, data + size);
  keyed.Cipher->EncryptChained(bytes.data() + bodyAt, bytes.data() + bodyAt, bodySize);
  fuzz::ReadOnce(file.Put(bytes.data(), bytes.size()), forMerge);
  return 0;
}
