// The one open password file: creating, opening, saving with a backup, saving under another name,
// changing its passphrase, copying, closing, automatic saving, the file's lock, and the recent
// files.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/configuration/options.h"
#include "app/documents/disk_version.h"
#include "app/documents/file_dialogs.h"
#include "app/documents/new_file_dialog.h"
#include "app/documents/recent_files.h"
#include "app/documents/sync_merge.h"
#include "app/main_window/dialog_guard.h"
#include "app/main_window/idle_hooks.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "lx/file_lock.h"
#include "passfile/passfile_info.h"
#include "passfile/passfile_io.h"

namespace app::documents {

// The filter of the open dialog and the new-file dialog's browse button.
inline constexpr const char* kPassFileFilter =
    "Tallowin password files (*.ack)|*.ack|All files (*.*)|*.*";

// What the session has the window around it do.
class IDocumentView : public main_window::IIdleHooks, public main_window::IBusyIndicator {
public:
  virtual ~IDocumentView() = default;
  // The list was installed: sort it by the sort order and show the first account.
  virtual void Resort() = 0;
  // Shows the account at that view position; -1 empties the account panel.
  virtual void ShowAccount(int position) = 0;
  virtual void ClearFilter() = 0;
  virtual void ClearAccountView() = 0;
  virtual void RefreshTitle() = 0;
  virtual void RefreshFileState() = 0;
  virtual void RefreshSelectionCommands() = 0;
  // The check mark of "A&uto Save" follows the option.
  virtual void ApplyAutoSaveMark() = 0;
  // The file was closed: nothing of it may stay behind (a copy on the clipboard).
  virtual void FileClosed() = 0;
};

// The view of a session without a window (the command line, tests): shows nothing.
class TDetachedDocumentView : public IDocumentView {
public:
  void BeginDialog() override {}
  void EndDialog() override {}
  void ResetIdle() override {}
  bool RestoreIfMinimized() override { return false; }
  void MinimizeAgain() override {}
  void SetBusy(bool) override {}
  void Resort() override {}
  void ShowAccount(int) override {}
  void ClearFilter() override {}
  void ClearAccountView() override {}
  void RefreshTitle() override {}
  void RefreshFileState() override {}
  void RefreshSelectionCommands() override {}
  void ApplyAutoSaveMark() override {}
  void FileClosed() override {}
};

// The dialogs and stores the session opens besides messages and the passphrase prompt. A missing
// dialog counts as cancelled, a missing store keeps nothing.
struct TSessionServices {
  IFileDialogs* FileDialogs = nullptr;
  INewFileDialog* NewFileDialog = nullptr;
  IRecentFilesStore* RecentFilesStore = nullptr;
};

// The open file read again after another program changed it (or a copy of it read for merging).
struct TDiskRead {
  enum class TStatus {
    Read,
    // Damaged or half-written (a sync in progress), or gone: Problem says why.
    Unreadable,
    // It no longer opens with the passphrase and the user gave no other.
    NoPassphrase,
  };
  TStatus Status = TStatus::Unreadable;
  std::string Problem;
  tw::TPassFileInfo Info;
  std::unique_ptr<tw::TAccountList> Accounts;
  tw::TCategoryTable Categories;
  TFileFingerprint Fingerprint;
};

class TDocumentSession {
public:
  // `names` is where the standard category names live (null: the factory names). A null view
  // shows nothing.
  TDocumentSession(configuration::TTallowinOptions& options, tw::TCategoryTable& categories,
                   lx::IAsk& ask, tw::IPassphrasePrompt& prompt,
                   const tw::ICategoryNameStore* names = nullptr, IDocumentView* view = nullptr,
                   TSessionServices services = {});
  ~TDocumentSession();
  TDocumentSession(const TDocumentSession&) = delete;
  TDocumentSession& operator=(const TDocumentSession&) = delete;

  // Info.Modified := value; a change is saved at once with AutoSave on.
  void SetModified(bool value);

  // The save-changes question; true when the caller may go on (saved, dropped or not modified).
  bool QuerySaveChanges();

  // Asks for the new file's name and passphrase and writes the empty file at once.
  bool NewFile();
  // The part of NewFile after its dialog: installs a new, empty document described by info (name,
  // encryption, passphrase, algorithm, comment, dates) and writes it. False when the file could
  // not be written (it then stays open and modified) or is in use by another program (nothing
  // changed).
  bool NewFile(const tw::TPassFileInfo& info);

  // Opens the file of that name (one pair of enclosing quotes removed); an empty name asks with
  // the open dialog. A file that does not exist is reported and changes nothing; otherwise the
  // open file is closed and the new one read. Only a file that opened becomes LastFile and enters
  // the recent files. False when nothing was opened; why has been shown.
  bool OpenFile(const std::string& name);

  // Writes the accounts to Info.FileName, keeping the previous file as "<name>.bak" when
  // MakeBackup is on. False when nothing was written. The first save under a new passphrase also
  // writes an encrypted backup again under it.
  bool SaveFile();
  // Writes the document under the name and key of the new-file dialog. When that fails, the
  // session stays on the file it had: its name, key, lock, LastFile and the recent files.
  bool SaveFileAs();
  // A new key from the dialog in change mode. With AutoSave it is written at once, and a failed
  // write leaves the old key in place; otherwise it reaches the disk with the next save.
  bool ChangePassphrase();

  // Releases the accounts, the passphrase and the file's lock; the standard categories come back.
  void CloseFile(bool refresh = true);

  // Copies the saved file, bytes as stored, into a folder the user chooses.
  void CopyFileTo();

  void ToggleAutoSave();

  // Reads another file whole, for merging into this one: nothing of the open document changes.
  tw::TPassFileRead ReadForMerge(tw::TPassFileInfo& info);

  void AddRecentFile(const std::string& path);
  // From the store, at start; and back to it at every close query.
  void LoadRecentFiles();
  void SaveRecentFiles();
  // The entries of the recent-files menu, the most recent first.
  std::vector<std::string> RecentFileMenuTexts() const;

  // True while another program held the file's lock when it was opened: saving it is refused.
  bool ReadOnly() const { return readOnly_; }

  // A file is open exactly while there is its account list.
  bool FileLoaded() const { return accounts_ != nullptr; }
  tw::TAccountList* Accounts() { return accounts_.get(); }
  const tw::TAccountList* Accounts() const { return accounts_.get(); }
  const tw::TPassFileInfo& Info() const { return info_; }
  // The open file was unencrypted when read or last written.
  bool PreviouslyUnencrypted() const { return previouslyUnencrypted_; }
  const TRecentFiles& RecentFiles() const { return recentFiles_; }
  // Cuts the recent files to what the options allow now.
  void ApplyRecentFilesLimit();

  // Takes a document built elsewhere (from another format) as the open file: nothing is locked or
  // written before SaveFile.
  void Adopt(tw::TPassFileInfo info, std::unique_ptr<tw::TAccountList> accounts);
  // How the next save enciphers: with that passphrase, or (encrypted false) not at all.
  void SetEncryption(bool encrypted, const lx::AnsiString& passphrase);
  // Whether the open file carries its own categories from now on.
  void SetCustomCategories(bool custom);

  // How long opening, creating and saving under a new name wait for the lock of a file another
  // program holds (the window does not wait; the command line does).
  void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
  // For a user of the session that only reads the files it opens: their locks are taken only
  // where a lock file already exists, and none is made beside them.
  void SetOnlyReading() { createsLockFiles_ = false; }
  // For a command that passes over the accounts once: opening hands each account, in file order,
  // to `visit` (the same object each time, valid during the call) and keeps none, so that the
  // open file's list stays empty.
  void SetScan(std::function<void(const tw::TAccount&)> visit) { scan_ = std::move(visit); }
  // Decides about a file another program holds, in place of the session's question: given the
  // path and whether it may be opened read-only, true opens it read-only. Unset: the session asks
  // (or, where read-only makes no sense, says the file is in use).
  using FileInUseFn = std::function<bool(const std::string& path, bool mayOpenReadOnly)>;
  void SetFileInUseHandler(FileInUseFn handler) { onFileInUse_ = std::move(handler); }

  // --- the file on the disk (session_disk.cpp) ---
  // The window keeps what it last read from or wrote to the open file (the command line does
  // not): the file's fingerprint and a copy of its accounts, to tell and merge changes made
  // elsewhere.
  void SetKeepsDiskVersion() { keepsDiskVersion_ = true; }
  // Messages and questions about the open file, inside the dialog bracket.
  lx::IAsk& Ask() { return ask_; }
  // Null while there is none: no file open, or not kept.
  TDiskVersion* DiskVersion() { return diskVersion_.get(); }
  // Asked before every save of the open file over the version it last read or wrote; false stops
  // the save. It may replace the accounts (a merge) but must not save.
  void SetBeforeSave(std::function<bool()> check) { beforeSave_ = std::move(check); }
  // Reads path without a word: with the open file's passphrase first; when that no longer opens
  // it, `whyAsked` is shown and the user is asked for the new one. Nothing of the open document
  // changes. `seen`: the file's fingerprint taken just before, spared a second reading.
  TDiskRead ReadQuietly(const std::string& path, const std::string& whyAsked,
                        const TFileFingerprint* seen = nullptr);
  // The open file read again becomes the document, unmodified, with its key and categories.
  void Reload(TDiskRead read);
  // Merges the open file read again into the document, three-way against the disk version, which
  // the read then becomes. The document is left modified; the caller saves it. The file's key is
  // taken from the read unless a new one waits here for the next save.
  TSyncMergeResult MergeFromDisk(TDiskRead read);
  // The accounts take the place of the open list (a conflict copy merged in), modified.
  void ReplaceAccounts(std::unique_ptr<tw::TAccountList> accounts);
  // The file as it is on the disk now counts as the version read: the next save overwrites it.
  void AcceptDiskFile();
  // Returns once the lists replaced by reloads and merges have been released.
  void WaitForReleases() {
    if (releasing_.valid()) releasing_.wait();
  }

private:
  class BracketedAsk;
  class BracketedPrompt;
  enum class LockOutcome { Locked, ReadOnly, Refused };

  // What a save under a new name or passphrase puts back when it fails.
  struct TSessionState {
    tw::TPassFileInfo Info;
    bool ReadOnly, KeyOnDisk, HadPreviousKey;
  };
  // The key the file on the disk was written under, while a new one waits for the next save.
  struct TPreviousKey {
    std::string FileName;
    std::uint8_t Algorithm;
    lx::AnsiString Passphrase;
  };

  // Without a default answer Enter presses the first button.
  lx::MsgAnswer Ask(const std::string& text, const std::string& caption, lx::MsgKind kind,
                    lx::MsgButtons buttons, bool restoreMinimized = false,
                    std::optional<lx::MsgAnswer> defaultAnswer = std::nullopt);
  void InstallStandardCategoriesUnlessCustom();
  // The lock of path for a file about to be opened (mayOpenReadOnly) or written; the held lock
  // when it is already this file's.
  LockOutcome LockFor(const std::string& path, bool mayOpenReadOnly,
                      std::optional<lx::FileLock>& lock);
  void HoldLock(std::optional<lx::FileLock> lock, const std::string& path, bool readOnly);
  void ReleaseLock();
  // The backup step of a save; false when the save must not go on.
  bool MakeBackup();
  // WritePassFile with what the session keeps in step with it.
  bool Write();
  TSessionState KeepState() const;
  // Info, its passphrase and the flags as kept; the title and file state shown again.
  void RestoreState(TSessionState& state);
  // Before the key of the next save changes: remembers the key of the file on the disk.
  void NotePreviousKey();
  void ForgetPreviousKey();
  // After the file was written under a new passphrase: its encrypted backup, which opens with the
  // previous one, is written again under the new one; a failure is reported and leaves it as it
  // was.
  void RekeyBackup(const TPreviousKey& previous);
  // The fields the new-file dialog decides, taken into Info; the rest of Info stays.
  void TakeDialogFields(const tw::TPassFileInfo& from);
  // The new-file dialog in that mode, filled from the open file; nothing when cancelled.
  std::optional<tw::TPassFileInfo> RunNewFileDialog(TNewFileMode mode);

  configuration::TTallowinOptions& options_;
  tw::TCategoryTable& categories_;
  std::unique_ptr<BracketedAsk> bracketedAsk_;
  std::unique_ptr<BracketedPrompt> bracketedPrompt_;
  lx::IAsk& ask_;
  tw::IPassphrasePrompt& prompt_;
  const tw::ICategoryNameStore* names_;
  TDetachedDocumentView defaultView_;
  IDocumentView& view_;
  TSessionServices services_;
  std::unique_ptr<tw::TAccountList> accounts_;
  tw::TPassFileInfo info_;
  bool previouslyUnencrypted_ = false;
  TRecentFiles recentFiles_;
  std::chrono::milliseconds lockWait_{0};
  bool createsLockFiles_ = true;
  FileInUseFn onFileInUse_;
  std::function<void(const tw::TAccount&)> scan_;
  std::optional<lx::FileLock> lock_;
  std::string lockedPath_;
  bool readOnly_ = false;
  // The file on the disk was read or written with Info's key.
  bool keyOnDisk_ = false;
  std::optional<TPreviousKey> previousKey_;
  bool keepsDiskVersion_ = false;
  std::unique_ptr<TDiskVersion> diskVersion_;
  std::function<bool()> beforeSave_;
  // The release of a list replaced by a reload or a merge.
  std::future<void> releasing_;

  // After a read (`before`: the file's identity seen before it) or a write of the open file.
  void RememberDiskVersion(std::optional<TFileIdentity> before);
  // The view shows the list anew after it was replaced.
  void InstallAccounts(std::unique_ptr<tw::TAccountList> accounts);
};

} // namespace app::documents
