// The merge of another password file into the open one, from the choice of the file to the log.
#include "app/documents/merge.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/account.h"
#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/error.h"
#include "lx/safe_file.h"
#include "lx/strings.h"

namespace app::documents {
namespace {

// Indexed by the numeric value of TMergeAction, so the entries must stay in the enum's order:
// Skip, Replace, Fill, Rename.
constexpr const char* kActionCaptions[kMergeActionCount] = {
    "Skip duplicate account",
    "Replace existing account",
    "Fill blanks in existing account",
    "Rename duplicate account",
};
// One letter per action, in the same enum order; each duplicate's log line begins with it.
constexpr char kLogCodes[kMergeActionCount] = {'S', 'R', 'F', 'N'};

void ShowError(lx::IAsk& ask, const std::string& text) {
  ask.Show(text, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
}

// Two names of one file: the same device and inode, whatever the names look like.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The error_code overload does not throw: a path that is missing or cannot be examined sets ec,
  // and then the two are never taken as one file.
  const bool same = std::filesystem::equivalent(a, b, ec);
  return same && !ec;
}

// Only the six text fields are filled, and only where the existing account has them empty; a field
// that already holds text keeps it.
void FillBlanks(tw::TAccount& existing, const tw::TAccount& merged) {
  for (auto field : {&tw::TAccount::Username, &tw::TAccount::Passphrase, &tw::TAccount::URL,
                     &tw::TAccount::Email, &tw::TAccount::Note, &tw::TAccount::Memo})
    if ((existing.*field).empty()) existing.*field = merged.*field;
  // Unlike the text fields, the creation and expiry dates are always taken from the merged
  // account, even when the existing one has its own.
  existing.Created = merged.Created;
  existing.Expires = merged.Expires;
}

} // namespace

std::unique_ptr<tw::TAccount> CopyOfAccount(const tw::TAccount& source) {
  // The copy is built with the source's creation time and then given every stored field through
  // Assign.
  auto copy = std::make_unique<tw::TAccount>(source.Created);
  copy->Assign(source);
  return copy;
}

lx::AnsiString FreeNumberedName(const tw::TAccountNameIndex& index, const lx::AnsiString& name) {
  // Counts up from 1 until the index has no account of that name. Example: with "Mail 1" taken and
  // "Mail 2" free, "Mail" yields "Mail 2".
  for (long long n = 1;; ++n) {
    lx::AnsiString candidate = name + " " + lx::Ansi(std::to_string(n));
    if (index.IndexOfName(candidate) < 0) return candidate;
  }
}

const char* MergeActionCaption(TMergeAction action) {
  return kActionCaptions[static_cast<int>(action)];
}

char MergeLogCode(TMergeAction action) { return kLogCodes[static_cast<int>(action)]; }

// The name index is built from the open list here, so the list must be complete before the merger
// is made.
TAccountMerger::TAccountMerger(tw::TAccountList& into, TMergeAction action, lx::IAsk& ask)
    : into_(into), action_(action), ask_(ask), index_(into) {}

TMergeResult TAccountMerger::Merge(const tw::TAccountList& from, const std::string& fullFileName) {
  TMergeResult result;
  // Exactly kMergeLogHeaderLines entries, which Duplicates() subtracts from the log's size; adding
  // a header line here also means changing that constant.
  result.Log = {"Results of merging duplicate accounts from file: " + fullFileName,
                "S = skipped; R = replaced; F = filled in; N = renamed", std::string(53, '-')};
  for (int i = 0; i < from.Count(); ++i) {
    try {
      MergeAccount(from.Items(i), result);
    } catch (const std::exception& e) {
      // Any answer but Ok, including closing the box, stops the loop; what was merged before the
      // failing account stays in the list and in the result.
      if (ask_.Show("Error: " + std::string(e.what()) + "\r\rContinue processing?", "Error",
                    lx::MsgKind::Error, lx::MsgButtons::OkCancel) != lx::MsgAnswer::Ok)
        break;
    }
  }
  return result;
}

void TAccountMerger::MergeAccount(const tw::TAccount& merged, TMergeResult& result) {
  // An account without a name is neither added nor logged, so it counts neither as added nor as a
  // duplicate.
  if (merged.Name.empty()) return;
  const int found = index_.IndexOfName(merged.Name);
  // A name new to the open list is copied in and counted, but gets no log line.
  if (found < 0) {
    Append(CopyOfAccount(merged));
    ++result.Added;
    return;
  }
  // The log names the account as the merged file has it (text of the files, shown as UTF-8).
  const std::string logLine =
      std::string(1, MergeLogCode(action_)) + ": " + lx::AnsiToUtf8(merged.Name);
  switch (action_) {
  // A skipped duplicate is logged but returns before the count, so Added leaves it out.
  case TMergeAction::Skip: result.Log.push_back(logLine); return;
  case TMergeAction::Replace:
    // The name changes at most in case, so the index keeps its key.
    into_.Items(found).Assign(merged);
    result.Log.push_back(logLine);
    break;
  case TMergeAction::Fill:
    FillBlanks(into_.Items(found), merged);
    result.Log.push_back(logLine);
    break;
  case TMergeAction::Rename: {
    result.Log.push_back(logLine);
    auto renamed = CopyOfAccount(merged);
    // The renamed copy goes through Append, so its numbered name is indexed and a later duplicate
    // of the same name takes the next number.
    renamed->Name = FreeNumberedName(index_, merged.Name);
    Append(std::move(renamed));
    break;
  }
  }
  // Reached by Replace, Fill and Rename: each changed the open list.
  ++result.Added;
}

void TAccountMerger::Append(std::unique_ptr<tw::TAccount> account) {
  // The index learns of each account as it is added, so later accounts of the same merge are
  // checked against it too.
  index_.Added(into_.Add(std::move(account)));
}

std::string FullFileName(const std::string& path) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  // When the absolute path cannot be formed, the name is given back as the caller passed it.
  return ec ? path : absolute.lexically_normal().string();
}

bool CheckMergeFile(const std::string& path, const std::string& openFileName, lx::IAsk& ask) {
  // A document that has no file yet has an empty name and skips the comparison.
  if (!openFileName.empty() && SameFile(path, openFileName)) {
    ShowError(ask, "The file you selected is currently open. File cannot be merged with itself.");
    return false;
  }
  std::error_code ec;
  // An error while checking counts as the file not existing.
  if (!std::filesystem::exists(path, ec)) {
    ShowError(ask, "Cannot open password file:\r" + path + "\rFile does not exist.");
    return false;
  }
  return true;
}

std::unique_ptr<tw::TAccountList> ReadMergeFile(TDocumentSession& session, const std::string& path,
                                                lx::IAsk& ask) {
  tw::TPassFileInfo info;
  // The path goes in through info; ReadForMerge fills the rest of info from the file.
  info.FileName = path;
  tw::TPassFileRead read;
  try {
    read = session.ReadForMerge(info);
  } catch (const std::exception& e) {
    ShowError(ask, "Error loading merge file " + std::string(e.what()));
    return nullptr;
  }
  // A read that yields no list is refused even when it raised no exception.
  if (!read.Accounts) {
    ShowError(ask, "Merge file could not be opened. Aborting.");
    return nullptr;
  }
  // An empty file is refused as well, so the action dialog is never offered with nothing to merge.
  if (read.Accounts->Count() == 0) {
    ShowError(ask, "Error: file was opened successfully, but no accounts were found.");
    return nullptr;
  }
  return std::move(read.Accounts);
}

std::string FinishedMergingText(int added, const std::string& fullFileName) {
  return "Finished merging. Added " + std::to_string(added) + " accounts from " + fullFileName;
}

void WriteMergeLog(const std::string& path, const std::vector<std::string>& log) {
  std::string text;
  for (const auto& line : log)
    text += line + "\r\n";
  // The names of accounts are for the owner only, whatever an earlier log allowed; the new log is
  // made fresh and renamed over the name, so nothing at that name is changed before.
  lx::WriteFileAtomically(path, text, {.OwnerOnly = true});
}

std::string NewMergeLogName(const std::string& folder, lx::TDateTime moment) {
  const lx::DateParts date = lx::DecodeDate(moment);
  const lx::TimeParts time = lx::DecodeTime(moment);
  // The stamp is zero-padded to a fixed width, e.g. "%04d-%02d-%02d-%02d%02d%02d" gives 17
  // characters, so the names sort by time.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", date.year, date.month, date.day,
                time.hour, time.minute, time.second);
  const std::filesystem::path base =
      std::filesystem::path(folder) / ("mergelog-" + std::string(stamp));
  std::string name = base.string() + ".txt";
  std::error_code ec;
  // The suffix starts at "-2"; an error while testing a name is treated like an existing file and
  // the next number is tried.
  for (int n = 2; std::filesystem::exists(name, ec) || ec; ++n)
    name = base.string() + "-" + std::to_string(n) + ".txt";
  return name;
}

bool MergeWithFile(TMergeServices& s) {
  // Without an account list there is nothing to merge into, so no dialog is shown.
  if (!s.Host.CheckState() || !s.Session.Accounts()) return false;
  TFileDialogRequest request;
  request.Title = "Open password file";
  request.Filter = "Tallowin password files (*.ack)|*.ack|All files (*.*)|*.*";
  request.MustExist = true;
  const auto chosen = s.FileDialogs.OpenFile(request);
  if (!chosen) return false;
  // One pair of enclosing quotes is removed from the chosen path before it is checked or read.
  const std::string path = lx::StripQuotes(*chosen);
  if (!CheckMergeFile(path, s.Session.Info().FileName, s.Ask)) return false;
  // The file is opened and checked first: the duplicate action is asked only of a file that can
  // be merged.
  auto merged = ReadMergeFile(s.Session, path, s.Ask);
  if (!merged) return false;
  const auto action = s.ActionDialog.Run();
  if (!action) return false;

  const std::string fullName = FullFileName(path);
  // The chooser is suspended while accounts are added and refilled once afterwards.
  s.Host.BeginAccountUpdate();
  const TMergeResult result =
      TAccountMerger(*s.Session.Accounts(), *action, s.Ask).Merge(*merged, fullName);
  // The read list is released as soon as its accounts are copied, before the window is refreshed.
  merged.reset();
  s.Host.SetModified();
  s.Host.RefreshTitle();
  s.Host.EndAccountUpdate();
  s.Host.ShowFirstAccount();
  s.Ask.Show(FinishedMergingText(result.Added, fullName), "Information", lx::MsgKind::Information,
             lx::MsgButtons::Ok);

  // Without duplicates the log holds only its header, so no log is offered.
  if (result.Duplicates() == 0) return true;
  // Beside the file the accounts went into, where the user looks for it, and never over the log of
  // an earlier merge.
  const std::string& openFile = s.Session.Info().FileName;
  // A document that has no file yet writes its log in the folder of LogFileName.
  const std::string folder =
      std::filesystem::path(openFile.empty() ? FullFileName(s.LogFileName) : FullFileName(openFile))
          .parent_path()
          .string();
  const std::string logFile = NewMergeLogName(folder, lx::Now());
  // The log is written only on Ok; the merge is done either way and the function still returns
  // true.
  if (s.Ask.Show(std::to_string(result.Duplicates()) +
                     " duplicate accounts were found. Click OK to save the list of the original "
                     "names of those accounts to file \"" +
                     logFile + "\".\r\rMerge action was: " + MergeActionCaption(*action),
                 "Confirmation", lx::MsgKind::Confirmation,
                 lx::MsgButtons::OkCancel) == lx::MsgAnswer::Ok) {
    try {
      WriteMergeLog(logFile, result.Log);
    } catch (const std::exception& e) {
      // A failed write is reported but does not undo the merge.
      ShowError(s.Ask, "Error writing merge log file " + logFile + ": " + e.what());
    }
  }
  return true;
}

} // namespace app::documents
