// Reading password files of versions 1 to 4 and writing version 4, with every message the
// reader and writer show.
#pragma once

#include <memory>

#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "passfile/passfile_host.h"
#include "passfile/passfile_info.h"

namespace tw {

// Reads info.FileName; on entry info holds the name and reset values. Asks for the passphrase
// of an encrypted file through the prompt, and again after a wrong one as long as the user
// answers OK. On success info holds what the file holds and the caller owns the list; on any
// failure the failure has been shown (a cancelled prompt shows nothing) and the result is null.
// With ForMerge false a categories block goes into the table; with ForMerge true it is read and
// dropped. Sets the host's PreviouslyUnencrypted once the header is read, and FileLoaded when
// the accounts were read (cleared when reading them failed). A header naming an algorithm
// other than Blowfish or IDEA is refused before anything is changed.
std::unique_ptr<TAccountList> ReadPassFile(TPassFileInfo& info, bool ForMerge,
                                           TCategoryTable& categories, IPassphrasePrompt& prompt,
                                           IPassFileHost& host, lx::Ask& ask);

// Writes the whole file anew as version 4 under info.FileName: the body is built first, then
// written to a temporary file beside the target that is flushed and renamed over it, so that a
// failure leaves the previous file as it was. Updates info (AccountCount, FileModified, the
// encryption fields, CustomCategories and CategoryCount) and sets the host's LastFile and
// PreviouslyUnencrypted before writing; on success clears Modified and puts the file at the top
// of the recent files when MRUUse is on; once the file was opened, refreshes the title whatever
// the outcome. Returns false (after showing why, except for a missing list) when nothing was
// written; Modified then stays as it was.
bool WritePassFile(TPassFileInfo& info, const TAccountList* list, const TCategoryTable& categories,
                   IPassFileHost& host, lx::Ask& ask);

} // namespace tw
