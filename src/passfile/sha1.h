// SHA-1 (160-bit digest) behind the hash object the key derivation uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Botan {
class HashFunction;
}

namespace tw {

// Init, then Update as often as needed, then Final, which burns the object. Update and Final on
// an object that is not initialised throw lx::Error "SHA1: Not initialized".
class TDCP_sha1 {
public:
  static constexpr size_t DigestSize = 20;

  TDCP_sha1();
  ~TDCP_sha1();
  TDCP_sha1(const TDCP_sha1&) = delete;
  TDCP_sha1& operator=(const TDCP_sha1&) = delete;

  void Init();
  void Update(const void* data, size_t size);
  void UpdateStr(std::string_view text) { Update(text.data(), text.size()); }
  void Final(uint8_t* digest);
  void Burn();
  bool Initialized() const { return initialized_; }

private:
  void CheckInitialized() const;

  std::unique_ptr<Botan::HashFunction> hash_;
  bool initialized_ = false;
};

} // namespace tw
