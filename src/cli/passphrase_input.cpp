// Reading and checking passphrases on the command line.
#include "cli/passphrase_input.h"

#include <ostream>

#include "lx/charset.h"
#include "lx/error.h"
#include "passfile/secure_memory.h"

namespace cli {
namespace {

void ShowError(lx::Ask& ask, const std::string& text) {
  ask.Show(text, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
}

} // namespace

std::optional<std::string> ReadPassphrase(Context& ctx, const std::string& prompt) {
  auto line = ctx.passphrases.Read(prompt);
  if (!line) {
    ctx.err << "tallowin-cli: no passphrase given\n";
    return std::nullopt;
  }
  auto ansi = lx::Utf8ToAnsi(*line);
  tw::WipeString(*line);
  if (!ansi) ctx.err << "tallowin-cli: the passphrase holds a character Windows-1252 cannot hold\n";
  return ansi;
}

std::optional<std::string> ReadNewPassphrase(Context& ctx, lx::Ask& ask, int minLength,
                                             const std::string& prompt) {
  auto passphrase = ReadPassphrase(ctx, prompt);
  if (!passphrase) return std::nullopt;
  if (passphrase->empty()) {
    ShowError(ask, "File access passphrase cannot be blank");
    return std::nullopt;
  }
  if (ctx.passphrases.Interactive()) {
    auto again = ReadPassphrase(ctx, "Verify passphrase: ");
    if (!again) {
      tw::WipeString(*passphrase);
      return std::nullopt;
    }
    const bool same = *again == *passphrase;
    tw::WipeString(*again);
    if (!same) {
      tw::WipeString(*passphrase);
      ShowError(ask, "Passphrases do not match. Please enter the same passphrase twice.");
      return std::nullopt;
    }
  }
  if (static_cast<int>(passphrase->size()) < minLength) {
    tw::WipeString(*passphrase);
    ShowError(ask, lx::Format("Access passphrase is too short. Minimum length: %s characters",
                              {std::to_string(minLength)}));
    return std::nullopt;
  }
  return passphrase;
}

} // namespace cli
