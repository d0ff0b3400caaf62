// A password file as one tallowin-cli command holds it: read with the passphrase from the
// passphrase source, and written back, each failure reported in the reader's and writer's words.
#pragma once

#include <memory>
#include <string>

#include "cli/context.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "passfile/passfile_host.h"
#include "passfile/passfile_info.h"

namespace cli {

// Asks for the passphrase of the file being opened; an empty answer or the end of the input
// cancels the reading (after saying so).
class CliPassphrasePrompt : public tw::IPassphrasePrompt {
public:
  explicit CliPassphrasePrompt(Context& ctx) : ctx_(ctx) {}
  std::string AskPassphrase(const std::string& fileName) override;

private:
  Context& ctx_;
};

struct PassFileDocument {
  tw::TPassFileInfo Info;
  std::unique_ptr<tw::TAccountList> Accounts;
  // The factory names and the built-in icons unless the file carries its own categories.
  tw::TCategoryTable Categories;
  tw::TDetachedPassFileHost Host;
};

// Reads path into doc. False when the file could not be read; why has been shown.
bool OpenPassFile(Context& ctx, lx::Ask& ask, const std::string& path, PassFileDocument& doc);

// Writes doc.Accounts to doc.Info.FileName. False when nothing was written; why has been shown.
bool SavePassFile(lx::Ask& ask, PassFileDocument& doc);

// "Standard" or "User", as the file information shows the category source.
const char* CategorySourceText(const tw::TCategoryTable& categories);

} // namespace cli
