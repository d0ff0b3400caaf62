// The account record: initial values, copying, and the overwrite on release.
#include "core/account.h"

#include "lx/clock.h"
#include "lx/secure_wipe.h"

namespace tw {

TAccount::TAccount() : Created(lx::Now()) {}

TAccount::TAccount(lx::TDateTime created) : Created(created) {}

// Zeroing is all a buffer about to be freed needs: the filler would allocate for most names.
TAccount::~TAccount() {
  lx::WipeString(Name);
  lx::WipeString(Username);
  lx::WipeString(Passphrase);
}

void TAccount::OverwriteSecrets() {
  OverwriteWithFiller(Name);
  OverwriteWithFiller(Username);
  OverwriteWithFiller(Passphrase);
}

void TAccount::Assign(const TAccount& source) {
  if (&source == this) return;
  // The previous secrets would otherwise linger in buffers freed by the copy.
  lx::WipeString(Name);
  lx::WipeString(Username);
  lx::WipeString(Passphrase);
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
