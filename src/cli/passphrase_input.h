// Passphrases for tallowin-cli: read from the passphrase source (the terminal without echo, or one
// line each from standard input), converted to the bytes the files hash, and checked as the
// new-file rules check a new one.
#pragma once

#include <optional>
#include <string>

#include "cli/context.h"
#include "lx/ansi_string.h"

namespace cli {

// The passphrase as Windows-1252 bytes. Nothing, after saying why on standard error, at the end
// of the input or when it holds a character Windows-1252 cannot hold. The line read is wiped.
std::optional<lx::AnsiString> ReadPassphrase(Context& ctx, const std::string& prompt);

// A new passphrase: asked twice on a terminal, once from a script. Refused by the new-file
// rules, with their messages through ask: when blank, when the two differ or when shorter than
// the option MinPassLen.
std::optional<lx::AnsiString> ReadNewPassphrase(Context& ctx, lx::IAsk& ask,
                                                const std::string& prompt = "New passphrase: ");

} // namespace cli
