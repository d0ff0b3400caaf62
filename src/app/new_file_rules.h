// The checks a new password file's name and passphrase pass before the file is written: the
// overwrite question, the file-name check and the passphrase rules.
#pragma once

#include <cstddef>
#include <string>

#include "lx/ansi_string.h"
#include "lx/ask.h"

namespace app {

// A new file's comment holds at most this many characters.
inline constexpr std::size_t kNewFileCommentLength = 80;

// The field a failed check puts the focus on.
enum class TNewFileField { None, FileName, Passphrase, Verify, Algorithm };

// "File "%s" already exists. Overwrite existing file?"; true when the user answers OK.
bool ConfirmOverwrite(const std::string& path, lx::IAsk& ask);

// An existing file must be allowed to be overwritten; a new one must have a valid name. Shows
// why not and names the field; None when the name may be used.
TNewFileField CheckNewFileName(const std::string& path, lx::IAsk& ask);

// A new access passphrase: not blank, equal to its verification (with case) and at least
// minPassLen characters long. Shows the first rule broken (caption "Error") and names its field.
TNewFileField CheckNewPassphrase(lx::AnsiStringView passphrase, lx::AnsiStringView verify,
                                 int minPassLen, lx::IAsk& ask);

} // namespace app
