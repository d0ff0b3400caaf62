// The document session and the open file on the disk: the version last read or written, reading
// the file again after another program changed it, and taking that read in by reload or merge.
#include <future>
#include <utility>

#include "app/documents/document_session.h"
#include "app/main_window/dialog_guard.h"
#include "core/account.h"
#include "lx/error.h"

namespace app::documents {
namespace {

// The passphrase the open file was read with, once; then, when it did not open the file, the user
// is told why and asked through the real prompt.
class RetryingPrompt : public tw::IPassphrasePrompt {
public:
  RetryingPrompt(const lx::AnsiString& known, tw::IPassphrasePrompt& user, lx::IAsk& ask,
                 const std::string& whyAsked)
      : known_(known), user_(user), ask_(ask), whyAsked_(whyAsked) {}
  lx::AnsiString AskPassphrase(const std::string& fileName) override {
    if (++asked_ == 1 && !known_.empty()) return known_;
    if (!told_) {
      told_ = true;
      ask_.Show(whyAsked_, "Information", lx::MsgKind::Information, lx::MsgButtons::Ok);
    }
    return user_.AskPassphrase(fileName);
  }
  // The known passphrase was tried and refused: the user has been (or is being) asked.
  bool UserAsked() const { return told_; }
  int Asked() const { return asked_; }

private:
  const lx::AnsiString& known_;
  tw::IPassphrasePrompt& user_;
  lx::IAsk& ask_;
  const std::string& whyAsked_;
  int asked_ = 0;
  bool told_ = false;
};

// Keeps the reader's errors (a damaged file is reported by the caller, not in a box) and lets the
// refusal of the known passphrase pass without a word; after a passphrase the user typed, the
// refusal is shown as on opening, so that the user may try again.
class ReadingAsk : public lx::IAsk {
public:
  ReadingAsk(lx::IAsk& user, const RetryingPrompt& prompt) : user_(user), prompt_(prompt) {}
  std::string problem;

protected:
  lx::MsgAnswer Present(const std::string& text, const std::string& caption, lx::MsgKind kind,
                        lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer) override {
    if (kind == lx::MsgKind::Error) {
      if (problem.empty()) problem = text;
      return lx::MsgAnswer::Ok;
    }
    if (buttons == lx::MsgButtons::OkCancel && !prompt_.UserAsked()) return lx::MsgAnswer::Ok;
    return user_.Show(text, caption, kind, buttons, defaultAnswer);
  }

private:
  lx::IAsk& user_;
  const RetryingPrompt& prompt_;
};

bool SameKey(const tw::TPassFileInfo& a, const tw::TPassFileInfo& b) {
  return a.Encrypted == b.Encrypted && a.Algorithm == b.Algorithm &&
         a.AccessPassphrase == b.AccessPassphrase;
}

} // namespace

void TDocumentSession::RememberDiskVersion(std::optional<TFileIdentity> before) {
  if (!keepsDiskVersion_ || !accounts_ || info_.FileName.empty()) {
    diskVersion_.reset();
    return;
  }
  auto version = std::make_unique<TDiskVersion>();
  version->FileName = info_.FileName;
  const auto fingerprint = TakeFingerprint(info_.FileName, before);
  // Gone already: any file found there later is another program's.
  version->Fingerprint = fingerprint.value_or(TFileFingerprint{});
  version->Accounts = TAccountSnapshot(*accounts_);
  diskVersion_ = std::move(version);
}

TDiskRead TDocumentSession::ReadQuietly(const std::string& path, const std::string& whyAsked,
                                        const TFileFingerprint* seen) {
  TDiskRead read;
  read.Info.FileName = path;
  const std::optional<TFileIdentity> identity = IdentityOf(path);
  if (!identity) {
    read.Problem = "The file is not there.";
    return read;
  }
  const lx::AnsiString known = info_.Encrypted ? info_.AccessPassphrase : lx::AnsiString();
  RetryingPrompt prompt(known, prompt_, ask_, whyAsked);
  ReadingAsk ask(ask_, prompt);
  // The fingerprint is taken beside the read, on the other core: the file is in the cache then.
  const bool reuseSeen = seen && seen->Digest && seen->Identity == *identity;
  std::future<std::optional<TFileFingerprint>> fingerprint;
  if (!reuseSeen)
    fingerprint = std::async(std::launch::async,
                             [path, identity] { return TakeFingerprint(path, identity); });
  tw::TPassFileRead result = tw::ReadPassFile(read.Info, false, read.Categories, prompt, ask);
  const std::optional<TFileFingerprint> taken =
      reuseSeen ? std::optional<TFileFingerprint>(*seen) : fingerprint.get();
  if (!result.Accounts) {
    tw::OverwriteWithFiller(read.Info.AccessPassphrase);
    if (!ask.problem.empty()) {
      read.Problem = ask.problem;
    } else {
      read.Status = TDiskRead::TStatus::NoPassphrase;
    }
    return read;
  }
  read.Status = TDiskRead::TStatus::Read;
  read.Accounts = std::move(result.Accounts);
  // A fingerprint taken before or beside the read is this version's while the file kept its
  // identity through the read; else it counts as changed again at the next look.
  read.Fingerprint =
      taken && IdentityOf(path) == identity ? *taken : TFileFingerprint{*identity, {}};
  return read;
}

void TDocumentSession::InstallAccounts(std::unique_ptr<tw::TAccountList> accounts) {
  // The view points into the list: emptied before the list goes.
  view_.ClearAccountView();
  std::unique_ptr<tw::TAccountList> old = std::exchange(accounts_, std::move(accounts));
  // Releasing (and wiping) a large list takes a while: on another thread, once the one before
  // has finished, so that the new accounts show at once.
  if (releasing_.valid()) releasing_.wait();
  releasing_ = std::async(std::launch::async, [old = std::move(old)]() mutable { old.reset(); });
  view_.Resort();
}

void TDocumentSession::Reload(TDiskRead read) {
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  const std::string fileName = info_.FileName;
  info_ = read.Info;
  tw::OverwriteWithFiller(read.Info.AccessPassphrase);
  info_.FileName = fileName;
  info_.Modified = false;
  previouslyUnencrypted_ = !info_.Encrypted;
  ForgetPreviousKey();
  keyOnDisk_ = true;
  categories_ = std::move(read.Categories);
  InstallStandardCategoriesUnlessCustom();
  diskVersion_ = std::make_unique<TDiskVersion>(
      TDiskVersion{fileName, read.Fingerprint, TAccountSnapshot(*read.Accounts)});
  InstallAccounts(std::move(read.Accounts));
  view_.RefreshTitle();
  view_.RefreshFileState();
}

TSyncMergeResult TDocumentSession::MergeFromDisk(TDiskRead read) {
  TSyncMergeResult result =
      MergeThreeWay(*diskVersion_->Accounts.Unpack(), *accounts_, *read.Accounts);
  // Changed there (the other machine's new passphrase) and not here: the file on the disk now
  // opens with the read's key, and so does the merged file.
  if (!previousKey_ && !SameKey(info_, read.Info)) {
    tw::OverwriteWithFiller(info_.AccessPassphrase);
    info_.Encrypted = read.Info.Encrypted;
    info_.Algorithm = read.Info.Algorithm;
    info_.AccessPassphrase = read.Info.AccessPassphrase;
    previouslyUnencrypted_ = !read.Info.Encrypted;
  }
  tw::OverwriteWithFiller(read.Info.AccessPassphrase);
  diskVersion_->Fingerprint = read.Fingerprint;
  diskVersion_->Accounts = TAccountSnapshot(*read.Accounts);
  InstallAccounts(std::move(result.Accounts));
  view_.ResetIdle();
  info_.Modified = true;
  view_.RefreshTitle();
  return result;
}

void TDocumentSession::ReplaceAccounts(std::unique_ptr<tw::TAccountList> accounts) {
  InstallAccounts(std::move(accounts));
  view_.ResetIdle();
  info_.Modified = true;
  view_.RefreshTitle();
}

void TDocumentSession::AcceptDiskFile() {
  if (!diskVersion_) return;
  if (auto now = TakeFingerprint(diskVersion_->FileName)) diskVersion_->Fingerprint = *now;
}

} // namespace app::documents
