// The SHA-1 hash object on the library's primitive.
#include "passfile/sha1.h"

#include <botan/hash.h>

#include "lx/error.h"

namespace tw {

TDCP_sha1::TDCP_sha1() : hash_(Botan::HashFunction::create_or_throw("SHA-160")) {}

TDCP_sha1::~TDCP_sha1() { Burn(); }

void TDCP_sha1::CheckInitialized() const {
  if (!initialized_) throw lx::Error("SHA1: Not initialized");
}

void TDCP_sha1::Init() {
  hash_->clear();
  initialized_ = true;
}

void TDCP_sha1::Update(const void* data, size_t size) {
  CheckInitialized();
  hash_->update(static_cast<const uint8_t*>(data), size);
}

void TDCP_sha1::Final(uint8_t* digest) {
  CheckInitialized();
  hash_->final(digest);
  Burn();
}

void TDCP_sha1::Burn() {
  hash_->clear();
  initialized_ = false;
}

} // namespace tw
