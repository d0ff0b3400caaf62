// Opening and saving password files for tallowin-cli.
#include "cli/passfile_document.h"

#include <ostream>

#include "cli/passfile_lock.h"
#include "cli/passphrase_input.h"
#include "lx/secure_wipe.h"

namespace cli {

// Both the end of the input and an unconvertible passphrase come back from ReadPassphrase as
// nothing, which becomes an empty answer; an empty answer cancels the reading.
lx::AnsiString CliPassphrasePrompt::AskPassphrase(const std::string& fileName) {
  auto passphrase = ReadPassphrase(ctx_, "Passphrase for " + TerminalText(fileName) + ": ");
  if (!passphrase) return {};
  if (passphrase->empty()) ctx_.err << "tallowin-cli: no passphrase given\n";
  // The answer is a separate copy, so the string ReadPassphrase returned can be wiped before this
  // returns.
  lx::AnsiString answer = *passphrase;
  lx::WipeString(*passphrase);
  return answer;
}

// Members are built in declaration order, and Session is declared after options_ and prompt_, so
// it receives them already constructed; moving Session above them would hand it unbuilt objects.
PassFileDocument::PassFileDocument(Context& ctx, lx::IAsk& ask, FileAccess access)
    : options_(ctx.options), prompt_(ctx), Session(options_, Categories, ask, prompt_) {
  if (access == FileAccess::Read) {
    Session.SetOnlyReading();
    // Returning true opens a file in use as it is, so a reading command never waits for the lock.
    Session.SetFileInUseHandler([](const std::string&, bool) { return true; });
    return;
  }
  Session.SetLockWait(ctx.lockWait);
  // ctx is captured by reference, so the document must not outlive the Context it was built with.
  Session.SetFileInUseHandler([&ctx](const std::string& path, bool) {
    ReportFileInUse(ctx, path);
    return false;
  });
}

bool OpenPassFile(const std::string& path, PassFileDocument& doc) {
  return doc.Session.OpenFile(path);
}

std::optional<std::string> NamesAsRead(const std::string& path, PassFileDocument& doc,
                                       const std::function<bool(const tw::TAccount&)>& pick) {
  std::string names;
  // The scan appends each picked account's terminal name with its own line end; the text is handed
  // back only after OpenPassFile succeeds.
  doc.Session.SetScan([&](const tw::TAccount& a) {
    if (!pick(a)) return;
    names += AnsiTerminalText(a.Name);
    names += '\n';
  });
  if (!OpenPassFile(path, doc)) return std::nullopt;
  return names;
}

bool SavePassFile(PassFileDocument& doc) { return doc.Session.SaveFile(); }

const char* CategorySourceText(const tw::TCategoryTable& categories) {
  // Any source other than Custom reads as "Standard".
  return categories.CategorySource() == tw::TCategorySource::Custom ? "User" : "Standard";
}

} // namespace cli
