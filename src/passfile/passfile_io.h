// Reading password files of versions 1 to 4 and writing version 4, with every message the
// reader and writer show.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "passfile/passfile_info.h"
#include "passfile/passphrase_prompt.h"

namespace tw {

// What reading a password file came to.
struct TPassFileRead {
  // The accounts; null when nothing was read (the failure has been shown; a cancelled prompt
  // shows nothing).
  std::unique_ptr<TAccountList> Accounts;
  // Whether the file had no encryption: known once its header was read, also when reading failed
  // later.
  std::optional<bool> Unencrypted;
};

// Reads info.FileName; on entry info holds the name and reset values. Asks for the passphrase
// of an encrypted file through the prompt, and again after a wrong one as long as the user
// answers OK. On success info holds what the file holds and the caller owns the list. With
// ForMerge false a categories block goes into the table; with ForMerge true it is read and
// dropped. A header naming an algorithm other than Blowfish or IDEA is refused before anything is
// changed. Touches nothing but info, the table and what it returns.
TPassFileRead ReadPassFile(TPassFileInfo& info, bool ForMerge, TCategoryTable& categories,
                           IPassphrasePrompt& prompt, lx::IAsk& ask);

// As ReadPassFile (categories into the table), but each account is handed to `visit` as it is
// read, in file order, and none is kept: the list returned is empty. The account passed is the
// same object every time, valid during the call. For one pass over a large file, which then needs
// no list: no allocation per account.
TPassFileRead ScanPassFile(TPassFileInfo& info, TCategoryTable& categories,
                           IPassphrasePrompt& prompt, lx::IAsk& ask,
                           const std::function<void(const TAccount&)>& visit);

// Writes the whole file anew as version 4 under info.FileName: the body is built first, then
// written to a temporary file beside the target that is flushed and renamed over it, so that a
// failure leaves the previous file as it was. Updates info (AccountCount, FileModified, the
// encryption fields, CustomCategories and CategoryCount) and on success clears Modified. Returns
// false (after showing why, except for a missing list) when nothing was written; Modified then
// stays as it was.
bool WritePassFile(TPassFileInfo& info, const TAccountList* list, const TCategoryTable& categories,
                   lx::IAsk& ask);

} // namespace tw
