// Reading and checking passphrases on the command line.
#include "cli/passphrase_input.h"

#include <ostream>

#include "app/documents/new_file_rules.h"
#include "lx/charset.h"
#include "lx/error.h"
#include "lx/secure_wipe.h"

namespace cli {
std::optional<lx::AnsiString> ReadPassphrase(Context& ctx, const std::string& prompt) {
  // Nothing comes back at the end of the input.
  auto line = ctx.passphrases.Read(prompt);
  if (!line) {
    ctx.err << "tallowin-cli: no passphrase given\n";
    return std::nullopt;
  }
  // The line read is wiped whether or not the conversion succeeded.
  auto ansi = lx::Utf8ToAnsi(*line);
  lx::WipeString(*line);
  if (!ansi) ctx.err << "tallowin-cli: the passphrase holds a character Windows-1252 cannot hold\n";
  return ansi;
}

std::optional<lx::AnsiString> ReadNewPassphrase(Context& ctx, lx::IAsk& ask,
                                                const std::string& prompt) {
  auto passphrase = ReadPassphrase(ctx, prompt);
  if (!passphrase) return std::nullopt;
  std::optional<lx::AnsiString> again;
  // Asked twice only where a person types it; a blank one is refused before the second asking.
  if (ctx.passphrases.Interactive() && !passphrase->empty()) {
    again = ReadPassphrase(ctx, "Verify passphrase: ");
    if (!again) {
      lx::WipeString(*passphrase);
      return std::nullopt;
    }
  }
  const auto problem = app::documents::CheckNewPassphrase(*passphrase, again ? *again : *passphrase,
                                                          ctx.options.MinPassLen, ask);
  // The second copy is wiped whether the passphrase is accepted or refused.
  if (again) lx::WipeString(*again);
  if (problem != app::documents::TNewFileField::None) {
    lx::WipeString(*passphrase);
    return std::nullopt;
  }
  return passphrase;
}

} // namespace cli
