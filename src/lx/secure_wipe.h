// The one way secrets are wiped: passphrases, account secrets, key material and buffers that
// held any of them are overwritten with zeros before they are released or reused.
#pragma once

#include <cstddef>
#include <string>

namespace lx {

// Overwrites the bytes with zeros in a way the compiler cannot drop as dead stores.
void SecureWipe(void* data, std::size_t size);

// Zeroes every byte of the string's buffer, its whole capacity and not only its characters (a
// longer earlier text may lie beyond them), and leaves the string empty. Copies made earlier
// are not reached.
template <class Traits, class Alloc> void WipeString(std::basic_string<char, Traits, Alloc>& text) {
  // Growing within the capacity keeps the buffer, so every byte it ever held is reached.
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

} // namespace lx
