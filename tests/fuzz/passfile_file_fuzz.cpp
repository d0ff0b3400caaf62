// Fuzz target: whole password files as they lie on disk, header, verifier and enciphered body.
// Seeds are files written without encryption (Blowfish under the fixed passphrase) and with the
// passphrase the prompt gives.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile file;
  fuzz::ReadOnce(file.Put(data, size), false);
  return 0;
}
