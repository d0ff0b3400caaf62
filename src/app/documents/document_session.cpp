// The document session's operations with their questions and messages.
#include "app/documents/document_session.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/account.h"
#include "lx/error.h"
#include "lx/safe_file.h"
#include "lx/strings.h"

namespace app::documents {

using main_window::TDialogGuard;

namespace {

using lx::MsgAnswer;
using lx::MsgButtons;
using lx::MsgKind;

constexpr const char* kSaveChangesText = "Password file has been modified. Save changes now?";
constexpr const char* kNotSavedText = "Password file could not be saved. Continue anyway?";
constexpr const char* kUnencryptedBackupText =
    "The file was previously UNENCRYPTED.\r\rYou are now saving the file in encrypted state, but "
    "the backup file will be preserved in unencrypted state.\r\rThis is a potential security "
    "risk. Are you sure you wish to create a backup of the unencrypted file?";
constexpr const char* kBackupFailedText =
    "There was an error backing up the password file. If you save now, the previous version will "
    "be overwritten.\r\rDo you want to save the file anyway?";
constexpr const char* kDisableAutoSaveText =
    "Tallowin is configured to automatically close password file when hiding account "
    "information. If you disable the Auto Save option, Tallowin will not be able to close files "
    "automatically, unless you save the file manually first.\r\n\r\nAre you sure you want to "
    "disable Auto Save?";

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Same device and inode; false when either is missing.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// The messages of the reader, the writer and the categories, inside the dialog bracket.
class TDocumentSession::BracketedAsk : public lx::IAsk {
public:
  BracketedAsk(TDocumentSession& s, lx::IAsk& inner) : s_(s), inner_(inner) {}
  MsgAnswer Present(const std::string& text, const std::string& caption, MsgKind kind,
                    MsgButtons buttons, MsgAnswer defaultAnswer) override {
    TDialogGuard guard(s_.view_);
    return inner_.Show(text, caption, kind, buttons, defaultAnswer);
  }
  MsgAnswer PresentChoice(const std::string& text, const std::string& caption, MsgKind kind,
                          const lx::ButtonCaptions& captions, MsgAnswer defaultAnswer) override {
    TDialogGuard guard(s_.view_);
    return ForwardChoice(inner_, text, caption, kind, captions, defaultAnswer);
  }

private:
  TDocumentSession& s_;
  lx::IAsk& inner_;
};

class TDocumentSession::BracketedPrompt : public tw::IPassphrasePrompt {
public:
  BracketedPrompt(TDocumentSession& s, tw::IPassphrasePrompt& inner) : s_(s), inner_(inner) {}
  lx::AnsiString AskPassphrase(const std::string& fileName) override {
    TDialogGuard guard(s_.view_);
    return inner_.AskPassphrase(fileName);
  }

private:
  TDocumentSession& s_;
  tw::IPassphrasePrompt& inner_;
};

TDocumentSession::TDocumentSession(configuration::TTallowinOptions& options,
                                   tw::TCategoryTable& categories, lx::IAsk& ask,
                                   tw::IPassphrasePrompt& prompt,
                                   const tw::ICategoryNameStore* names, IDocumentView* view,
                                   TSessionServices services)
    : options_(options), categories_(categories),
      bracketedAsk_(std::make_unique<BracketedAsk>(*this, ask)),
      bracketedPrompt_(std::make_unique<BracketedPrompt>(*this, prompt)), ask_(*bracketedAsk_),
      prompt_(*bracketedPrompt_), names_(names), view_(view ? *view : defaultView_),
      services_(services) {}

TDocumentSession::~TDocumentSession() = default;

MsgAnswer TDocumentSession::Ask(const std::string& text, const std::string& caption, MsgKind kind,
                                MsgButtons buttons, bool restoreMinimized,
                                std::optional<MsgAnswer> defaultAnswer) {
  TDialogGuard guard(view_);
  const bool wasMinimized = restoreMinimized && view_.RestoreIfMinimized();
  const MsgAnswer answer = ask_.Show(text, caption, kind, buttons,
                                     defaultAnswer.value_or(lx::IAsk::FirstAnswer(buttons)));
  if (wasMinimized) view_.MinimizeAgain();
  return answer;
}

void TDocumentSession::AddRecentFile(const std::string& path) {
  recentFiles_.Add(path, options_.MRUUse ? options_.MRUCount : 0);
}

void TDocumentSession::LoadRecentFiles() {
  if (!services_.RecentFilesStore) return;
  try {
    recentFiles_.Assign(services_.RecentFilesStore->Load(),
                        options_.MRUUse ? options_.MRUCount : 0);
  } catch (const lx::Error& e) {
    Ask(e.what(), "Error", MsgKind::Error, MsgButtons::Ok);
  }
}

void TDocumentSession::SaveRecentFiles() {
  if (!services_.RecentFilesStore) return;
  recentFiles_.Limit(options_.MRUUse ? options_.MRUCount : 0);
  try {
    services_.RecentFilesStore->Save(recentFiles_.Items(), options_.MRUCount);
  } catch (const lx::Error& e) {
    Ask(e.what(), "Error", MsgKind::Error, MsgButtons::Ok);
  }
}

std::vector<std::string> TDocumentSession::RecentFileMenuTexts() const {
  std::vector<std::string> texts;
  int position = 0;
  for (const std::string& path : recentFiles_.Items()) {
    const std::string shown =
        options_.MRUFullPaths ? path : std::filesystem::path(path).stem().string();
    texts.push_back(lx::Format("&%s %s", {std::to_string(++position), shown}));
  }
  return texts;
}

void TDocumentSession::InstallStandardCategoriesUnlessCustom() {
  if (categories_.CategorySource() != tw::TCategorySource::Custom)
    categories_.InstallStandardCategories(names_, ask_);
}

void TDocumentSession::SetModified(bool value) {
  view_.ResetIdle();
  info_.Modified = value;
  if (value && options_.AutoSave) SaveFile();
}

bool TDocumentSession::QuerySaveChanges() {
  view_.ResetIdle();
  if (!info_.Modified) return true;
  if (!options_.AutoSave) {
    switch (Ask(kSaveChangesText, "Confirmation", MsgKind::Confirmation, MsgButtons::YesNoCancel,
                true)) {
    case MsgAnswer::Yes: break;
    case MsgAnswer::No: return true;
    default: return false;
    }
  }
  if (SaveFile()) return true;
  // Yes goes on without the changes: Enter must not drop them.
  return Ask(kNotSavedText, "Warning", MsgKind::Warning, MsgButtons::YesNo, true, MsgAnswer::No) ==
         MsgAnswer::Yes;
}

// --- the file's lock ---------------------------------------------------------------------------

TDocumentSession::LockOutcome TDocumentSession::LockFor(const std::string& path,
                                                        bool mayOpenReadOnly,
                                                        std::optional<lx::FileLock>& lock) {
  // One lock per file in this process: a second flock of the same lock file would conflict with
  // the first.
  if (lock_ && SameFile(lx::FileLock::LockFileOf(path), lockedPath_)) {
    lock = std::move(lock_);
    lock_.reset();
    return LockOutcome::Locked;
  }
  try {
    lock = lx::FileLock::Acquire(path, lockWait_, createsLockFiles_);
  } catch (const lx::Error& e) {
    Ask("Cannot lock the password file\r" + path + "\r" + e.what(), "Error", MsgKind::Error,
        MsgButtons::Ok);
    return LockOutcome::Refused;
  }
  if (lock) return LockOutcome::Locked;
  if (onFileInUse_) {
    const bool readOnly = onFileInUse_(path, mayOpenReadOnly);
    return mayOpenReadOnly && readOnly ? LockOutcome::ReadOnly : LockOutcome::Refused;
  }
  if (!mayOpenReadOnly) {
    Ask("The password file\r" + path +
            "\ris in use by another program. Try again when the other program has closed it.",
        "Error", MsgKind::Error, MsgButtons::Ok);
    return LockOutcome::Refused;
  }
  return Ask("The password file\r" + path +
                 "\ris in use by another program.\r\rOpen it read-only? Changes to a file opened "
                 "read-only cannot be saved to it.",
             "Warning", MsgKind::Warning, MsgButtons::YesNo) == MsgAnswer::Yes
             ? LockOutcome::ReadOnly
             : LockOutcome::Refused;
}

void TDocumentSession::HoldLock(std::optional<lx::FileLock> lock, const std::string& path,
                                bool readOnly) {
  lock_ = std::move(lock);
  lockedPath_ = lock_ ? lx::FileLock::LockFileOf(path) : std::string();
  readOnly_ = readOnly;
}

void TDocumentSession::ReleaseLock() { HoldLock(std::nullopt, {}, false); }

// --- open, close, new ----------------------------------------------------------------------------

bool TDocumentSession::OpenFile(const std::string& name) {
  view_.ResetIdle();
  if (!QuerySaveChanges()) return false;
  std::string chosen = name;
  if (chosen.empty()) {
    std::optional<std::string> picked;
    if (services_.FileDialogs) {
      TFileDialogRequest request;
      request.Title = "Open password file";
      request.Filter = kPassFileFilter;
      request.MustExist = true;
      TDialogGuard guard(view_);
      picked = services_.FileDialogs->OpenFile(request);
    }
    if (!picked) return false;
    chosen = *picked;
  }
  const std::string path = lx::StripQuotes(chosen);
  if (!Exists(path)) {
    Ask("Cannot open password file:\r" + path + "\rFile does not exist.", "Error", MsgKind::Error,
        MsgButtons::Ok);
    return false;
  }
  std::optional<lx::FileLock> lock;
  const LockOutcome locked = LockFor(path, true, lock);
  if (locked == LockOutcome::Refused) return false;
  if (FileLoaded()) CloseFile(true);

  tw::TPassFileInfo info;
  info.FileName = path;

  const std::optional<TFileIdentity> identity = IdentityOf(path);
  tw::TPassFileRead read = scan_ ? tw::ScanPassFile(info, categories_, prompt_, ask_, scan_)
                                 : tw::ReadPassFile(info, false, categories_, prompt_, ask_);
  if (read.Unencrypted) previouslyUnencrypted_ = *read.Unencrypted;
  accounts_ = std::move(read.Accounts);
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  info_ = info;
  if (FileLoaded()) {
    HoldLock(std::move(lock), path, locked == LockOutcome::ReadOnly);
    keyOnDisk_ = true;
    RememberDiskVersion(identity);
    // Only a file that opened is remembered: one that is no password file, or whose passphrase
    // was not known, would push the real files off the list and be offered again at start.
    options_.LastFile = path;
    if (options_.MRUUse) AddRecentFile(path);
  } else {
    ReleaseLock();
  }

  InstallStandardCategoriesUnlessCustom();
  if (accounts_) view_.Resort();
  SetModified(false);
  view_.RefreshTitle();
  view_.RefreshFileState();
  if (!accounts_) view_.ShowAccount(-1);
  return FileLoaded();
}

void TDocumentSession::CloseFile(bool refresh) {
  view_.ResetIdle();
  view_.ClearFilter();
  view_.ClearAccountView();
  accounts_.reset();
  categories_ = tw::TCategoryTable();
  categories_.InstallStandardCategories(names_, ask_);
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  tw::ResetPassFileInfo(info_);
  ForgetPreviousKey();
  keyOnDisk_ = false;
  diskVersion_.reset();
  ReleaseLock();
  if (refresh) view_.RefreshFileState();
  view_.ShowAccount(-1);
  view_.RefreshTitle();
  view_.FileClosed();
}

bool TDocumentSession::NewFile() {
  view_.ResetIdle();
  if (!QuerySaveChanges()) return false;
  std::optional<tw::TPassFileInfo> chosen;
  if (services_.NewFileDialog) {
    tw::TPassFileInfo fresh;
    TDialogGuard guard(view_);
    chosen = services_.NewFileDialog->Run(TNewFileMode::New, fresh);
  }
  if (!chosen) return false;
  const bool written = NewFile(*chosen);
  tw::OverwriteWithFiller(chosen->AccessPassphrase);
  return written;
}

bool TDocumentSession::NewFile(const tw::TPassFileInfo& info) {
  std::optional<lx::FileLock> lock;
  if (LockFor(info.FileName, false, lock) != LockOutcome::Locked) return false;
  CloseFile(false);
  info_ = info;
  HoldLock(std::move(lock), info.FileName, false);
  view_.ClearAccountView();
  accounts_ = std::make_unique<tw::TAccountList>();
  const bool written = Write();
  // Not through SetModified: Auto Save would write again at once, fail the same way and say so a
  // second time. The file stays modified, so that it can be saved once the cause is gone.
  view_.ResetIdle();
  info_.Modified = !written;
  view_.RefreshFileState();
  accounts_->SetSortOrder(options_.SortOrder);
  accounts_->Sort(categories_);
  view_.RefreshTitle();
  view_.RefreshSelectionCommands();
  return written;
}

// --- saving --------------------------------------------------------------------------------------

bool TDocumentSession::Write() {
  bool written;
  {
    TDialogGuard guard(view_);
    written = tw::WritePassFile(info_, accounts_.get(), categories_, ask_);
  }
  // A file that was not written is no file to start with next time nor to offer again.
  if (written) {
    options_.LastFile = info_.FileName;
    previouslyUnencrypted_ = !info_.Encrypted;
    keyOnDisk_ = true;
    RememberDiskVersion(std::nullopt);
    if (options_.MRUUse) AddRecentFile(info_.FileName);
  }
  view_.RefreshTitle();
  return written;
}

bool TDocumentSession::MakeBackup() {
  if (!options_.MakeBackup || !Exists(info_.FileName)) return true;
  if (previouslyUnencrypted_ && info_.Encrypted) {
    switch (Ask(kUnencryptedBackupText, "Warning", MsgKind::Warning, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: break;
    case MsgAnswer::No: return true;
    default: return false;
    }
  }
  // The file stays where it is until the new one replaces it whole: the backup is a second name
  // of its data (or a copy), never the file moved away.
  try {
    lx::LinkOrCopyFile(info_.FileName, info_.FileName + ".bak");
    return true;
  } catch (const lx::Error&) {
    // Yes loses the previous version: Enter must not.
    return Ask(kBackupFailedText, "Warning", MsgKind::Warning, MsgButtons::YesNo, false,
               MsgAnswer::No) == MsgAnswer::Yes;
  }
}

bool TDocumentSession::SaveFile() {
  view_.ResetIdle();
  if (!accounts_) return false;
  if (readOnly_ && !info_.FileName.empty()) {
    Ask("The password file\r" + info_.FileName +
            "\ris open read-only because another program is using it, so it cannot be saved. "
            "Use Save As to keep your changes in another file.",
        "Error", MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  if (!info_.FileName.empty()) {
    // A device, a FIFO or a folder is no password file: refused before a backup is made of it.
    try {
      lx::CheckReplaceable(info_.FileName);
    } catch (const lx::Error& e) {
      Ask(std::string("Error writing password file: ") + e.what(), "Error", MsgKind::Error,
          MsgButtons::Ok);
      return false;
    }
    // Never over a version another program wrote since we read the file, unless the check says.
    if (beforeSave_ && diskVersion_ && diskVersion_->FileName == info_.FileName && !beforeSave_())
      return false;
    if (!MakeBackup()) return false;
  }
  if (!Write()) return false;
  if (previousKey_) {
    if (SameFile(previousKey_->FileName, info_.FileName)) RekeyBackup(*previousKey_);
    ForgetPreviousKey();
  }
  return true;
}

void TDocumentSession::TakeDialogFields(const tw::TPassFileInfo& from) {
  info_.FileName = from.FileName;
  info_.Encrypted = from.Encrypted;
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  info_.AccessPassphrase = from.AccessPassphrase;
  info_.Algorithm = from.Algorithm;
  info_.Comment = from.Comment;
}

std::optional<tw::TPassFileInfo> TDocumentSession::RunNewFileDialog(TNewFileMode mode) {
  if (!services_.NewFileDialog) return std::nullopt;
  // The dialog starts from the open file's name, algorithm and comment.
  tw::TPassFileInfo from;
  from.FileName = info_.FileName;
  from.Algorithm = info_.Algorithm;
  from.Comment = info_.Comment;
  TDialogGuard guard(view_);
  return services_.NewFileDialog->Run(mode, from);
}

bool TDocumentSession::SaveFileAs() {
  view_.ResetIdle();
  std::optional<tw::TPassFileInfo> chosen = RunNewFileDialog(TNewFileMode::New);
  if (!chosen) return false;
  const bool heldLock = lock_.has_value();
  std::optional<lx::FileLock> lock;
  if (LockFor(chosen->FileName, false, lock) != LockOutcome::Locked) {
    tw::OverwriteWithFiller(chosen->AccessPassphrase);
    return false;
  }
  // Under its own name a save as is a save, perhaps under a new passphrase, and the lock is the
  // one held already (LockFor handed it over).
  const bool handedOver = heldLock && !lock_;
  const bool sameFile = handedOver || SameFile(chosen->FileName, info_.FileName);
  TSessionState before = KeepState();
  if (sameFile) NotePreviousKey();
  std::optional<lx::FileLock> previousLock = std::move(lock_);
  lock_.reset();
  TakeDialogFields(*chosen);
  tw::OverwriteWithFiller(chosen->AccessPassphrase);
  HoldLock(std::move(lock), info_.FileName, false);
  if (SaveFile()) {
    // The old file keeps its own passphrase and backup.
    ForgetPreviousKey();
    tw::OverwriteWithFiller(before.Info.AccessPassphrase);
    return true;
  }
  // The window stays on the file it had, with the passphrase that opens it and its lock.
  if (!handedOver) HoldLock(std::move(previousLock), before.Info.FileName, before.ReadOnly);
  RestoreState(before);
  return false;
}

bool TDocumentSession::ChangePassphrase() {
  view_.ResetIdle();
  if (!FileLoaded()) return false;
  std::optional<tw::TPassFileInfo> chosen = RunNewFileDialog(TNewFileMode::Change);
  if (!chosen) return false;
  // The name is the open file's: the dialog cannot change it in this mode.
  chosen->FileName = info_.FileName;
  TSessionState before = KeepState();
  NotePreviousKey();
  TakeDialogFields(*chosen);
  tw::OverwriteWithFiller(chosen->AccessPassphrase);
  if (!options_.AutoSave) {
    // The new passphrase reaches the disk with the next save.
    tw::OverwriteWithFiller(before.Info.AccessPassphrase);
    SetModified(true);
    view_.RefreshTitle();
    return true;
  }
  view_.ResetIdle();
  info_.Modified = true;
  if (SaveFile()) {
    tw::OverwriteWithFiller(before.Info.AccessPassphrase);
    return true;
  }
  // Not written: the file on disk still opens with the old passphrase, so the session keeps it.
  RestoreState(before);
  return false;
}

TDocumentSession::TSessionState TDocumentSession::KeepState() const {
  return {info_, readOnly_, keyOnDisk_, previousKey_.has_value()};
}

void TDocumentSession::RestoreState(TSessionState& state) {
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  info_ = state.Info;
  tw::OverwriteWithFiller(state.Info.AccessPassphrase);
  readOnly_ = state.ReadOnly;
  keyOnDisk_ = state.KeyOnDisk;
  if (!state.HadPreviousKey) ForgetPreviousKey();
  view_.RefreshTitle();
  view_.RefreshFileState();
}

// --- the backup after a new passphrase -----------------------------------------------------------

void TDocumentSession::NotePreviousKey() {
  // The first change since the file was last written counts: its key is the one on the disk.
  if (previousKey_ || !keyOnDisk_ || !info_.Encrypted || info_.FileName.empty()) return;
  previousKey_ = TPreviousKey{info_.FileName, info_.Algorithm, info_.AccessPassphrase};
}

void TDocumentSession::ForgetPreviousKey() {
  if (previousKey_) tw::OverwriteWithFiller(previousKey_->Passphrase);
  previousKey_.reset();
}

namespace {

// Reads and writes the backup without a word to the user: the first message is kept, every
// question is answered Cancel (after a wrong passphrase: do not ask again).
class QuietAsk : public lx::IAsk {
public:
  std::string first;

protected:
  MsgAnswer Present(const std::string& text, const std::string&, MsgKind, MsgButtons,
                    MsgAnswer) override {
    if (first.empty()) first = text;
    return MsgAnswer::Cancel;
  }
};

// Answers the passphrase question once, with the passphrase the backup was written under.
class OnePassphrase : public tw::IPassphrasePrompt {
public:
  explicit OnePassphrase(const lx::AnsiString& passphrase) : passphrase_(passphrase) {}
  lx::AnsiString AskPassphrase(const std::string&) override {
    return std::exchange(asked_, true) ? lx::AnsiString() : passphrase_;
  }

private:
  const lx::AnsiString& passphrase_;
  bool asked_ = false;
};

} // namespace

void TDocumentSession::RekeyBackup(const TPreviousKey& previous) {
  // A passphrase is changed because the old one may be known: a backup that still opens with it
  // would keep every account readable. The backup keeps its accounts and is written again, in one
  // step, under the new passphrase; until that succeeds the old backup stays whole. A backup
  // left readable without encryption was agreed to by the backup question, and a file without
  // encryption gains nothing from an enciphered backup.
  const std::string backupName = info_.FileName + ".bak";
  if (!info_.Encrypted || !Exists(backupName)) return;
  if (previous.Algorithm == info_.Algorithm && previous.Passphrase == info_.AccessPassphrase)
    return;
  QuietAsk quiet;
  OnePassphrase prompt(previous.Passphrase);
  tw::TPassFileInfo backup;
  backup.FileName = backupName;
  tw::TCategoryTable table;
  tw::TPassFileRead read = tw::ReadPassFile(backup, false, table, prompt, quiet);
  if (read.Unencrypted.value_or(false)) {
    tw::OverwriteWithFiller(backup.AccessPassphrase);
    return;
  }
  if (!read.Accounts) {
    Ask("The backup file\r" + backupName +
            "\rdoes not open with the previous passphrase, so it was not written again under the "
            "new one.",
        "Warning", MsgKind::Warning, MsgButtons::Ok);
    return;
  }
  tw::OverwriteWithFiller(backup.AccessPassphrase);
  backup.AccessPassphrase = info_.AccessPassphrase;
  backup.Algorithm = info_.Algorithm;
  const bool written = tw::WritePassFile(backup, read.Accounts.get(), table, quiet);
  tw::OverwriteWithFiller(backup.AccessPassphrase);
  if (!written)
    Ask("The backup file\r" + backupName +
            "\rcould not be written again under the new passphrase and still opens with the "
            "previous one: " +
            quiet.first,
        "Warning", MsgKind::Warning, MsgButtons::Ok);
}

// --- copy, auto save -----------------------------------------------------------------------------

void TDocumentSession::CopyFileTo() {
  view_.ResetIdle();
  if (!FileLoaded()) return;
  std::optional<std::string> folder;
  if (services_.FileDialogs) {
    TFolderRequest request;
    request.Caption = "Select folder";
    request.Text = "File will be copied to folder you select.";
    request.StartFolder = options_.LastCopyPath;
    TDialogGuard guard(view_);
    folder = services_.FileDialogs->BrowseFolder(request);
  }
  if (!folder || !QuerySaveChanges()) return;
  const std::string target = lx::IncludeTrailingSeparator(*folder) +
                             std::filesystem::path(info_.FileName).filename().string();
  options_.LastCopyPath = *folder;
  if (SameFile(target, info_.FileName)) {
    Ask("Cannot copy the password file onto itself:\r" + target + "\rChoose another folder.",
        "Error", MsgKind::Error, MsgButtons::Ok);
    return;
  }
  // Yes replaces the file there: Enter must not.
  if (Exists(target) &&
      Ask("OK to overwrite target file\r" + target + "?", "Warning", MsgKind::Warning,
          MsgButtons::YesNo, false, MsgAnswer::No) != MsgAnswer::Yes)
    return;
  view_.SetBusy(true);
  try {
    lx::CopyFileAtomically(info_.FileName, target);
  } catch (const lx::Error& e) {
    view_.SetBusy(false);
    Ask("Error copying password file to folder\r" + *folder + "\r" + e.what(), "Error",
        MsgKind::Error, MsgButtons::Ok);
    return;
  }
  view_.SetBusy(false);
  Ask("Copied password file to\r" + target, "Information", MsgKind::Information, MsgButtons::Ok);
}

void TDocumentSession::ToggleAutoSave() {
  view_.ResetIdle();
  if (options_.AutoSave && options_.HideUnloadsFile &&
      Ask(kDisableAutoSaveText, "Warning", MsgKind::Warning, MsgButtons::OkCancel) != MsgAnswer::Ok)
    return;
  options_.AutoSave = !options_.AutoSave;
  view_.ApplyAutoSaveMark();
  view_.RefreshTitle();
}

tw::TPassFileRead TDocumentSession::ReadForMerge(tw::TPassFileInfo& info) {
  tw::TCategoryTable dropped;
  return tw::ReadPassFile(info, true, dropped, prompt_, ask_);
}

// --- changes from outside the dialogs ----------------------------------------------------------

void TDocumentSession::ApplyRecentFilesLimit() {
  recentFiles_.Limit(options_.MRUUse ? options_.MRUCount : 0);
}

void TDocumentSession::Adopt(tw::TPassFileInfo info, std::unique_ptr<tw::TAccountList> accounts) {
  if (!accounts) accounts = std::make_unique<tw::TAccountList>();
  // Whatever is on the disk under that name was not written with this document's passphrase.
  ForgetPreviousKey();
  keyOnDisk_ = false;
  diskVersion_.reset();
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  info_ = std::move(info);
  accounts_ = std::move(accounts);
}

void TDocumentSession::SetEncryption(bool encrypted, const lx::AnsiString& passphrase) {
  NotePreviousKey();
  info_.Encrypted = encrypted;
  tw::OverwriteWithFiller(info_.AccessPassphrase);
  info_.AccessPassphrase = encrypted ? passphrase : lx::AnsiString();
}

void TDocumentSession::SetCustomCategories(bool custom) { info_.CustomCategories = custom ? 1 : 0; }

} // namespace app::documents
