// Opening and saving password files for tallowin-cli.
#include "cli/passfile_document.h"

#include <ostream>

#include "cli/passphrase_input.h"
#include "passfile/passfile_io.h"
#include "passfile/secure_memory.h"

namespace cli {

std::string CliPassphrasePrompt::AskPassphrase(const std::string& fileName) {
  auto passphrase = ReadPassphrase(ctx_, "Passphrase for " + fileName + ": ");
  if (!passphrase) return {};
  if (passphrase->empty()) ctx_.err << "tallowin-cli: no passphrase given\n";
  std::string answer = *passphrase;
  tw::WipeString(*passphrase);
  return answer;
}

bool OpenPassFile(Context& ctx, lx::Ask& ask, const std::string& path, PassFileDocument& doc) {
  tw::ResetPassFileInfo(doc.Info);
  doc.Info.FileName = path;
  CliPassphrasePrompt prompt(ctx);
  doc.Accounts = tw::ReadPassFile(doc.Info, false, doc.Categories, prompt, doc.Host, ask);
  if (!doc.Accounts) return false;
  // As the desktop program does after opening: a file without its own categories (or whose
  // block could not be read) shows the standard set.
  if (doc.Categories.CategorySource() != tw::TCategorySource::Custom)
    doc.Categories.InstallStandardCategories(nullptr, ask);
  return true;
}

bool SavePassFile(lx::Ask& ask, PassFileDocument& doc) {
  return tw::WritePassFile(doc.Info, doc.Accounts.get(), doc.Categories, doc.Host, ask);
}

const char* CategorySourceText(const tw::TCategoryTable& categories) {
  return categories.CategorySource() == tw::TCategorySource::Custom ? "User" : "Standard";
}

} // namespace cli
