// The open file kept in step with the disk: when to reload, when to ask, what the user is told.
#include "app/documents/disk_sync.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

#include "app/documents/conflict_copies.h"
#include "app/documents/sync_merge.h"
#include "lx/charset.h"

namespace app::documents {
namespace {

// The reader's messages in one line, for the status bar.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string MergedText(const TSyncMergeResult& result) {
  return "Merged the changes made elsewhere: " + std::to_string(result.Taken) + " taken, " +
         std::to_string(result.Deleted) + " deleted, " + std::to_string(result.Renamed) +
         " kept under new names.";
}

// Moves the merged copy aside under a name nothing holds; the system's reason on failure.
std::string MoveAside(const std::string& from, std::string& to) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    to = MergedCopyName(from);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EEXIST) return std::strerror(errno);
  }
  return std::strerror(EEXIST);
}

} // namespace

TDiskSync::TDiskSync(TDocumentSession& session, IFileWatcher& watcher, IDiskSyncHost& host,
                     const lx::IMonotonicClock& clock)
    : session_(session), watcher_(watcher), host_(host), ask_(session.Ask()), clock_(clock) {
  session_.SetBeforeSave([this] {
    TDiskVersion* version = session_.DiskVersion();
    seen_.reset();
    if (CompareWithDisk(version->FileName, version->Fingerprint, &seen_) != TDiskChange::Changed)
      return true;
    return Resolve(true);
  });
}

TDiskSync::~TDiskSync() {
  session_.SetBeforeSave({});
  watcher_.Stop();
}

void TDiskSync::Follow() {
  const TDiskVersion* version = session_.DiskVersion();
  const std::string path = version ? version->FileName : std::string();
  if (path == followed_) return;
  followed_ = path;
  missingSince_.reset();
  missingReported_ = false;
  passedOver_.reset();
  if (path.empty()) {
    watcher_.Stop();
    return;
  }
  watcher_.Watch(path, [this] { Changed(); });
  // The conflict copies waiting beside a newly opened file are offered once it shows.
  watcher_.After(kSettleDelay, [this] { Check(); });
}

void TDiskSync::Changed() {
  watcher_.After(kSettleDelay, [this] { Check(); });
}

void TDiskSync::Check() {
  TDiskVersion* version = session_.DiskVersion();
  if (!version || version->FileName != followed_ || resolving_) return;
  if (host_.DiskSyncWaits()) {
    watcher_.After(kRetryDelay, [this] { Check(); });
    return;
  }
  resolving_ = true;
  seen_.reset();
  switch (CompareWithDisk(followed_, version->Fingerprint, &seen_)) {
  case TDiskChange::Missing: Missing(); break;
  case TDiskChange::None:
    missingSince_.reset();
    missingReported_ = false;
    OfferConflictCopies();
    break;
  case TDiskChange::Changed:
    missingSince_.reset();
    missingReported_ = false;
    if (!passedOver_ || IdentityOf(followed_) != passedOver_) Resolve(false);
    if (session_.DiskVersion()) OfferConflictCopies();
    break;
  }
  resolving_ = false;
}

bool TDiskSync::Resolve(bool saving) {
  if (!saving && !session_.Info().Modified) {
    ReloadQuietly();
    return false;
  }
  return AskAndResolve(saving);
}

void TDiskSync::ReloadQuietly() {
  auto read = ReadDisk(false);
  if (!read) return;
  KeepShown([&] { session_.Reload(std::move(*read)); });
  passedOver_.reset();
  host_.ShowStatus(kReloadedText);
}

bool TDiskSync::AskAndResolve(bool saving) {
  const std::string path = session_.DiskVersion()->FileName;
  // Merging loses nothing: it is what Enter does.
  const lx::MsgAnswer answer = ask_.Choose(
      std::string(kChangedElsewhereText) + "\r" + path +
          "\r\rMerge: its changes and yours are both kept; where both changed one account, "
          "yours keeps the name and its version is added under a new one.\rKeep yours: the file "
          "is overwritten with your accounts, and its changes are lost.",
      "Confirmation", lx::MsgKind::Confirmation, {kMergeChoice, kOverwriteChoice, kCancelChoice},
      lx::MsgAnswer::Yes);
  // Closed while the question was open: nothing is left to merge or save.
  if (!session_.DiskVersion()) return false;
  if (answer == lx::MsgAnswer::Yes) {
    auto read = ReadDisk(true);
    if (!read) return false;
    TSyncMergeResult result;
    KeepShown([&] { result = session_.MergeFromDisk(std::move(*read)); });
    passedOver_.reset();
    host_.ShowStatus(MergedText(result));
  } else if (answer == lx::MsgAnswer::No) {
    session_.AcceptDiskFile();
    passedOver_.reset();
  } else {
    passedOver_ = IdentityOf(path);
    host_.ShowStatus("Not saved: the password file was changed by another program.");
    return false;
  }
  // The check before the save finds the file as just read (or accepted) and lets it go on.
  return saving || session_.SaveFile();
}

std::optional<TDiskRead> TDiskSync::ReadDisk(bool reportInBox) {
  const std::string path = session_.DiskVersion()->FileName;
  const auto identity = IdentityOf(path);
  TDiskRead read = session_.ReadQuietly(
      path,
      "The password file\r" + path +
          "\rwas changed by another program and no longer opens with its passphrase. Enter "
          "its new passphrase to load the changes; Cancel keeps your accounts as they are "
          "and does not save over the file.",
      seen_ ? &*seen_ : nullptr);
  if (read.Status == TDiskRead::TStatus::Read) return read;
  passedOver_ = identity;
  if (read.Status == TDiskRead::TStatus::NoPassphrase) {
    host_.ShowStatus("Not loaded: the password file on disk opens with another passphrase.");
    return std::nullopt;
  }
  const std::string text = "The password file changed on disk but cannot be read now (" +
                           OneLine(read.Problem) +
                           "). Your accounts are kept; it is read again when it changes.";
  host_.ShowStatus(text);
  if (reportInBox) ask_.Show(text, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
  return std::nullopt;
}

void TDiskSync::Missing() {
  const auto now = clock_.Now();
  if (!missingSince_) missingSince_ = now;
  if (now - *missingSince_ < kMissingPatience) {
    watcher_.After(kSettleDelay, [this] { Check(); });
    return;
  }
  if (missingReported_) return;
  missingReported_ = true;
  host_.ShowStatus("The password file is missing from the disk.");
  ask_.Show("The password file\r" + followed_ +
                "\rwas removed or moved away by another program. Your accounts are still open "
                "here; saving writes the file again.",
            "Warning", lx::MsgKind::Warning, lx::MsgButtons::Ok);
}

void TDiskSync::OfferConflictCopies() {
  if (session_.ReadOnly()) return;
  for (const std::string& copy : FindConflictCopies(followed_)) {
    if (!offered_.insert(copy).second) continue;
    if (ask_.Show("A sync tool left a conflicting copy of the password file:\r" + copy +
                      "\r\rMerge its accounts into yours? Accounts it holds differently are "
                      "added under new names, and the copy is renamed to end in \".merged\".",
                  "Confirmation", lx::MsgKind::Confirmation, lx::MsgButtons::YesNo,
                  lx::MsgAnswer::Yes) != lx::MsgAnswer::Yes)
      continue;
    if (!MergeConflictCopy(copy)) return;
  }
}

bool TDiskSync::MergeConflictCopy(const std::string& copy) {
  TDiskRead read = session_.ReadQuietly(
      copy, "The conflicting copy\r" + copy +
                "\rdoes not open with the passphrase of the password file. Enter its passphrase "
                "to merge it; Cancel leaves it as it is.");
  if (read.Status != TDiskRead::TStatus::Read) {
    if (read.Status == TDiskRead::TStatus::Unreadable)
      ask_.Show("The conflicting copy\r" + copy + "\rcannot be read: " + read.Problem, "Error",
                lx::MsgKind::Error, lx::MsgButtons::Ok);
    return false;
  }
  TSyncMergeResult result = MergeUnion(*session_.Accounts(), *read.Accounts);
  const int taken = result.Taken, renamed = result.Renamed;
  KeepShown([&] { session_.ReplaceAccounts(std::move(result.Accounts)); });
  // The copy is moved aside only once its accounts are in the saved file.
  if (!session_.SaveFile()) return false;
  std::string aside;
  if (const std::string why = MoveAside(copy, aside); !why.empty()) {
    ask_.Show("The conflicting copy\r" + copy + "\rwas merged but could not be renamed: " + why,
              "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
    return false;
  }
  host_.ShowStatus("Merged the conflicting copy: " + std::to_string(taken) + " added, " +
                   std::to_string(renamed) + " kept under new names.");
  return true;
}

void TDiskSync::KeepShown(const std::function<void()>& change) {
  const auto name = host_.ShownAccountName();
  change();
  host_.ShowAccountNamed(name);
}

} // namespace app::documents
