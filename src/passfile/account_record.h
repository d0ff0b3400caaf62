// One account as it is stored in a password-file body, in each version's layout.
#pragma once

#include <cstddef>

#include "core/account.h"
#include "passfile/body_reader.h"
#include "passfile/body_writer.h"

namespace tw {

// Name, Username, Passphrase, URL, Email, Memo, Category; then by version: two 6-byte dates that
// are read past (1; Created stays as the account was made and Expires 0, and a body that ends in
// them is not an error), Created and Expires (2 to 4), Note (3 and 4).
void ReadAccountRecord(TBodyReader& in, int version, TAccount& account);

// The version-4 layout.
void WriteAccountRecord(TBodyWriter& out, const TAccount& account);
// The bytes WriteAccountRecord writes for the account.
std::size_t AccountRecordSize(const TAccount& account);

} // namespace tw
