// The account record: initial values, copying, and the overwrite on release.
#include "core/account.h"

#include <cstring>

#include "lx/clock.h"

namespace tw {
namespace {

// A store through a volatile pointer is not dropped as dead by the optimiser.
void ZeroBytes(char* p, std::size_t n) {
  volatile char* v = p;
  for (std::size_t i = 0; i < n; ++i)
    v[i] = 0;
}

void Wipe(lx::AnsiString& text) {
  // Growing within the capacity reuses the buffer, so every byte it ever held is reached.
  text.resize(text.capacity());
  ZeroBytes(text.data(), text.size());
  text.clear();
}

} // namespace

void OverwriteWithFiller(lx::AnsiString& text) {
  Wipe(text);
  text.assign(kReleaseFiller);
}

TAccount::TAccount() : Created(lx::Now()) {}

TAccount::TAccount(lx::TDateTime created) : Created(created) {}

TAccount::~TAccount() { OverwriteSecrets(); }

void TAccount::OverwriteSecrets() {
  OverwriteWithFiller(Name);
  OverwriteWithFiller(Username);
  OverwriteWithFiller(Passphrase);
}

void TAccount::Assign(const TAccount& source) {
  if (&source == this) return;
  // The previous secrets would otherwise linger in buffers freed by the copy.
  Wipe(Name);
  Wipe(Username);
  Wipe(Passphrase);
  Name = source.Name;
  Username = source.Username;
  Passphrase = source.Passphrase;
  Category = source.Category;
  URL = source.URL;
  Email = source.Email;
  Memo = source.Memo;
  Note = source.Note;
  Created = source.Created;
  Expires = source.Expires;
}

} // namespace tw
