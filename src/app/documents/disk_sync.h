// Keeping the open password file in step with the disk when other programs change it (a sync tool,
// the same file saved on another machine): quiet reloads, the three-way merge with unsaved
// changes, the check before every save, a file that vanishes for a moment, and the conflict copies
// sync tools leave beside it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/documents/disk_version.h"
#include "app/documents/document_session.h"
#include "lx/ansi_string.h"
#include "lx/ask.h"
#include "lx/monotonic_clock.h"

namespace app::documents {

inline constexpr const char* kReloadedText = "Reloaded: changed on disk";
inline constexpr const char* kChangedElsewhereText =
    "The password file was changed by another program.";
inline constexpr const char* kMergeChoice = "&Merge its changes into yours";
inline constexpr const char* kOverwriteChoice = "&Keep yours and overwrite";
inline constexpr const char* kCancelChoice = "Cancel";

// How long a file that vanished is waited for before it is reported missing (a sync tool between
// removing the old file and renaming the new one into place).
inline constexpr std::chrono::milliseconds kMissingPatience{2000};
// A change is looked at once the writes that make it have settled.
inline constexpr std::chrono::milliseconds kSettleDelay{250};
// While a dialog is open or the accounts are hidden, the check is tried again after this.
inline constexpr std::chrono::milliseconds kRetryDelay{500};

// Notices changes of a file and its folder, and runs one delayed call, in the user-interface loop.
class IFileWatcher {
public:
  virtual ~IFileWatcher() = default;
  // Watches the file and its folder until Stop or the next Watch; onChange runs after a write of
  // the file, a replace by rename, a file appearing in or leaving the folder, perhaps several
  // times for one change.
  virtual void Watch(const std::string& path, std::function<void()> onChange) = 0;
  virtual void Stop() = 0;
  // Runs `then` once after the delay; a new call replaces the one pending.
  virtual void After(std::chrono::milliseconds delay, std::function<void()> then) = 0;
};

// What the window around the session does for the sync.
class IDiskSyncHost {
public:
  virtual ~IDiskSyncHost() = default;
  // A dialog is open or the accounts are hidden: whatever changed waits.
  virtual bool DiskSyncWaits() const = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // The name of the account shown; nothing when none is.
  virtual std::optional<lx::AnsiString> ShownAccountName() const = 0;
  // Shows the first account of that name; nothing shown when none has it.
  virtual void ShowAccountNamed(const std::optional<lx::AnsiString>& name) = 0;
};

class TDiskSync {
public:
  // The session must keep its disk version (SetKeepsDiskVersion); the sync becomes its check
  // before every save.
  TDiskSync(TDocumentSession& session, IFileWatcher& watcher, IDiskSyncHost& host,
            const lx::IMonotonicClock& clock);
  ~TDiskSync();
  TDiskSync(const TDiskSync&) = delete;
  TDiskSync& operator=(const TDiskSync&) = delete;

  // Follows the file the session has open now (after it was opened, saved under another name or
  // closed); a newly followed file's conflict copies are offered.
  void Follow();
  // Looks at the file now: reloads or merges a change, waits for a vanished file, offers the
  // conflict copies. Later when the host waits.
  void Check();

private:
  // A change was seen: checked once it settled.
  void Changed();
  // The file on the disk is another program's: reload, or ask (always when saving). True when a
  // save may go on over the file.
  bool Resolve(bool saving);
  void ReloadQuietly();
  // With unsaved changes: the choice between merge, overwrite and cancel. True when the caller's
  // save may go on; `saving` false saves here.
  bool AskAndResolve(bool saving);
  void Missing();
  void OfferConflictCopies();
  bool MergeConflictCopy(const std::string& copy);
  // Reads the open file as it is now; reports and remembers a version that could not be taken.
  std::optional<TDiskRead> ReadDisk(bool reportInBox);
  // The account shown stays shown across a change of the list.
  void KeepShown(const std::function<void()>& change);

  TDocumentSession& session_;
  IFileWatcher& watcher_;
  IDiskSyncHost& host_;
  lx::IAsk& ask_;
  const lx::IMonotonicClock& clock_;
  std::string followed_;
  std::optional<std::chrono::steady_clock::time_point> missingSince_;
  bool missingReported_ = false;
  // A version not taken (unreadable, no passphrase, merge cancelled): left alone until it changes.
  std::optional<TFileIdentity> passedOver_;
  std::set<std::string> offered_;
  // The fingerprint of the change being looked at, taken when it was noticed.
  std::optional<TFileFingerprint> seen_;
  bool resolving_ = false;
};

} // namespace app::documents
