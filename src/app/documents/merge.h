// Merging another password file into the open one: the four actions for duplicate accounts, the
// merge itself with its log, and the command that runs it from the main window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/document_session.h"
#include "app/documents/file_dialogs.h"
#include "core/account_list.h"
#include "core/account_name_index.h"
#include "lx/ask.h"
#include "lx/datetime_value.h"

namespace app::documents {

// In the order of the choice box: the index is the action.
enum class TMergeAction { Skip = 0, Replace = 1, Fill = 2, Rename = 3 };
inline constexpr int kMergeActionCount = 4;

// "Skip duplicate account", "Replace existing account", "Fill blanks in existing account",
// "Rename duplicate account".
const char* MergeActionCaption(TMergeAction action);
// S, R, F, N.
char MergeLogCode(TMergeAction action);

// The opening lines of every merge log: the merged file, the legend, 53 hyphens.
inline constexpr int kMergeLogHeaderLines = 3;

struct TMergeResult {
  // Accounts added, replaced or filled: every merged account that changed the open list.
  int Added = 0;
  // The opening lines, then one line per duplicate («S: Mail»). UTF-8 text: the names are
  // converted from the files' character set.
  std::vector<std::string> Log;

  int Duplicates() const { return static_cast<int>(Log.size()) - kMergeLogHeaderLines; }
};

// Copies the accounts of another list into the open one, applying the action to every account
// whose name the open list already holds (without regard to case, counting the accounts this merge
// has added). Names are looked up through a hash index, so a merge takes time in proportion to
// the two lists, not to their product.
class TAccountMerger {
public:
  // ask receives the question after an error in the loop. The open list must not change but
  // through this merger while it lives.
  TAccountMerger(tw::TAccountList& into, TMergeAction action, lx::IAsk& ask);
  virtual ~TAccountMerger() = default;

  // Merges every account of from, in order; fullFileName names it in the log. An error while one
  // account is merged asks whether to go on: Cancel ends the loop with what was done so far.
  TMergeResult Merge(const tw::TAccountList& from, const std::string& fullFileName);

protected:
  // One merged account; an account without a name is passed over.
  virtual void MergeAccount(const tw::TAccount& merged, TMergeResult& result);

private:
  void Append(std::unique_ptr<tw::TAccount> account);

  tw::TAccountList& into_;
  TMergeAction action_;
  lx::IAsk& ask_;
  tw::TAccountNameIndex index_; // of into_, built when the merger is made
};

// «name n» with the smallest n from 1 that no account of the indexed list bears (without regard to
// case): the name a renamed duplicate takes.
lx::AnsiString FreeNumberedName(const tw::TAccountNameIndex& index, const lx::AnsiString& name);

// A copy of every stored field of the account.
std::unique_ptr<tw::TAccount> CopyOfAccount(const tw::TAccount& source);

// The merged file's name as the log and the finish message give it: absolute, without "." and
// ".." steps.
std::string FullFileName(const std::string& path);

// Refuses a file that is the open file itself (same device and inode, so also under another name
// or through a link) and a file that does not exist, with their messages. True when it may be
// merged.
bool CheckMergeFile(const std::string& path, const std::string& openFileName, lx::IAsk& ask);

// Reads the file for merging through the session, which leaves the open document as it is;
// reports a failure, an unreadable and an empty file. Null when there is nothing to merge.
std::unique_ptr<tw::TAccountList> ReadMergeFile(TDocumentSession& session, const std::string& path,
                                                lx::IAsk& ask);

// "Finished merging. Added %d accounts from %s".
std::string FinishedMergingText(int added, const std::string& fullFileName);

// Writes the log, each line ending with CR LF, over any earlier file, readable by the owner only,
// through a temporary file renamed into place. Throws lx::Error with the system's message.
void WriteMergeLog(const std::string& path, const std::vector<std::string>& log);

// A new log's name in that folder: "mergelog-YYYY-MM-DD-hhmmss.txt" of the moment, with "-2",
// "-3" ... before the extension while a file of that name exists, so that no earlier log is lost.
std::string NewMergeLogName(const std::string& folder, lx::TDateTime moment);

// What the main window does around a merge; its controller implements it.
class IMergeHost {
public:
  virtual ~IMergeHost() = default;
  // The main window's check that a password file is open, with its warning when not.
  virtual bool CheckState() = 0;
  virtual void SetModified() = 0;
  // The window title and the status bar.
  virtual void RefreshTitle() = 0;
  // Suspends the updating of the account chooser while accounts are added.
  virtual void BeginAccountUpdate() = 0;
  // Resumes it and fills the chooser again from the list.
  virtual void EndAccountUpdate() = 0;
  virtual void ShowFirstAccount() = 0;
};

// The merge-action dialog: the chosen action, nothing when it was cancelled.
class IMergeActionDialog {
public:
  virtual ~IMergeActionDialog() = default;
  virtual std::optional<TMergeAction> Run() = 0;
};

struct TMergeServices {
  TDocumentSession& Session;
  IMergeHost& Host;
  IFileDialogs& FileDialogs;
  IMergeActionDialog& ActionDialog;
  lx::IAsk& Ask;
  // "mergelog.txt" in the program folder: its folder takes the log of a document that has no file
  // yet.
  std::string LogFileName;
};

// The main window's "Merge with file" command, from the choice of the file to the log offer. The
// log goes beside the open password file, named with the date and time, and the offer names it.
// Returns whether accounts were merged (the finish message was shown).
bool MergeWithFile(TMergeServices& services);

} // namespace app::documents
