// A password file as one tallowin-cli command holds it: the program's document session, with the
// passphrase from the passphrase source and messages on standard error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/documents/document_session.h"
#include "cli/context.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "passfile/passfile_info.h"
#include "passfile/passphrase_prompt.h"

namespace cli {

// Asks for the passphrase of the file being opened; an empty answer or the end of the input
// cancels the reading (after saying so).
class CliPassphrasePrompt : public tw::IPassphrasePrompt {
public:
  explicit CliPassphrasePrompt(Context& ctx) : ctx_(ctx) {}
  lx::AnsiString AskPassphrase(const std::string& fileName) override;

private:
  Context& ctx_;
};

// Whether a command only reads the file or writes it back.
enum class FileAccess { Read, Write };

// The session holds the opened file's lock. A command that writes waits ctx.lockWait for another
// program to finish with the file and refuses it after that; a command that reads opens a file in
// use as it is, without waiting.
class PassFileDocument {
public:
  PassFileDocument(Context& ctx, lx::IAsk& ask, FileAccess access = FileAccess::Write);
  PassFileDocument(const PassFileDocument&) = delete;
  PassFileDocument& operator=(const PassFileDocument&) = delete;

  // Whether a save keeps the previous file as "<name>.bak" (the settings say at first).
  void SetMakeBackup(bool on) { options_.MakeBackup = on; }

  // The factory names and the built-in icons unless the file carries its own categories.
  tw::TCategoryTable Categories;

private:
  // A copy: what the session changes in it (LastFile, the recent files) is never saved from
  // the command line.
  app::configuration::TTallowinOptions options_;
  CliPassphrasePrompt prompt_;

public:
  app::documents::TDocumentSession Session;
  const tw::TPassFileInfo& Info() const { return Session.Info(); }
  tw::TAccountList* Accounts() { return Session.Accounts(); }
  const tw::TAccountList* Accounts() const { return Session.Accounts(); }
};

// Reads path into doc. False when the file could not be read; why has been shown.
bool OpenPassFile(const std::string& path, PassFileDocument& doc);

// Reads path in one pass without a list of accounts, taking the terminal names of the accounts
// `pick` chooses, one a line. They are handed back only once all of the file has been read, so
// that a damaged file gives none; nothing when the file could not be read (why has been shown).
std::optional<std::string> NamesAsRead(const std::string& path, PassFileDocument& doc,
                                       const std::function<bool(const tw::TAccount&)>& pick);

// Writes doc.Accounts to doc.Info.FileName. False when nothing was written; why has been shown.
bool SavePassFile(PassFileDocument& doc);

// "Standard" or "User", as the file information shows the category source.
const char* CategorySourceText(const tw::TCategoryTable& categories);

} // namespace cli
