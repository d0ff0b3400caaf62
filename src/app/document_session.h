// The one open password file: opening, saving, closing, and the flags and recent files that go
// with it.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/recent_files.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "passfile/passfile_info.h"
#include "passfile/passfile_io.h"

namespace app {

// What the session has the window around it show again.
class IDocumentView {
public:
  virtual ~IDocumentView() = default;
  // The list was installed: sort it by the sort order and show the first account.
  virtual void Resort() {}
  virtual void RefreshTitle() {}
  virtual void RefreshFileState() {}
};

class TDocumentSession {
public:
  // `names` is where the standard category names live (null: the factory names). A null view
  // shows nothing.
  TDocumentSession(TTallowinOptions& options, tw::TCategoryTable& categories, lx::IAsk& ask,
                   tw::IPassphrasePrompt& prompt, const tw::ICategoryNameStore* names = nullptr,
                   IDocumentView* view = nullptr);

  // Opens the file of that name (one pair of enclosing quotes removed): a file that does not
  // exist is reported and changes nothing; otherwise the open file is closed and the new one
  // read, listed in the recent files first so that a file that fails to open is still listed.
  // False when nothing was opened; why has been shown.
  bool OpenFile(const std::string& name);

  // Writes the accounts to Info.FileName. LastFile and PreviouslyUnencrypted follow the write;
  // on success the file goes to the top of the recent files. False when nothing was written.
  bool SaveFile();

  // Releases the accounts and the passphrase; the standard categories come back.
  void CloseFile(bool refresh = true);

  // Installs a new, empty document described by info (name, encryption, passphrase, algorithm,
  // comment) and writes it at once. False when it could not be written; it then stays open and
  // modified.
  bool NewFile(const tw::TPassFileInfo& info);

  // Reads another file whole, for merging into this one: nothing of the open document changes.
  tw::TPassFileRead ReadForMerge(tw::TPassFileInfo& info);

  void AddRecentFile(const std::string& path);

  std::unique_ptr<tw::TAccountList> Accounts;
  tw::TPassFileInfo Info;
  bool FileLoaded = false;
  bool PreviouslyUnencrypted = false;
  TRecentFiles RecentFiles;

private:
  void InstallStandardCategoriesUnlessCustom();

  TTallowinOptions& options_;
  tw::TCategoryTable& categories_;
  lx::IAsk& ask_;
  tw::IPassphrasePrompt& prompt_;
  const tw::ICategoryNameStore* names_;
  IDocumentView defaultView_;
  IDocumentView& view_;
};

} // namespace app
