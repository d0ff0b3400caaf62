// Opening, saving and closing the one open password file.
#include "app/document_session.h"

#include <filesystem>
#include <system_error>

#include "core/account.h"
#include "lx/strings.h"

namespace app {

TDocumentSession::TDocumentSession(TTallowinOptions& options, tw::TCategoryTable& categories,
                                   lx::IAsk& ask, tw::IPassphrasePrompt& prompt,
                                   const tw::ICategoryNameStore* names, IDocumentView* view)
    : options_(options), categories_(categories), ask_(ask), prompt_(prompt), names_(names),
      view_(view ? *view : defaultView_) {}

void TDocumentSession::AddRecentFile(const std::string& path) {
  RecentFiles.Add(path, options_.MRUUse ? options_.MRUCount : 0);
}

void TDocumentSession::InstallStandardCategoriesUnlessCustom() {
  if (categories_.CategorySource() != tw::TCategorySource::Custom)
    categories_.InstallStandardCategories(names_, ask_);
}

bool TDocumentSession::OpenFile(const std::string& name) {
  const std::string path = lx::StripQuotes(name);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    ask_.Show("Cannot open password file:\r" + path + "\rFile does not exist.", "Error",
              lx::MsgKind::Error, lx::MsgButtons::Ok);
    return false;
  }
  if (FileLoaded) CloseFile(true);

  tw::TPassFileInfo info;
  info.FileName = path;
  options_.LastFile = path;
  if (options_.MRUUse) AddRecentFile(path);

  tw::TPassFileRead read = tw::ReadPassFile(info, false, categories_, prompt_, ask_);
  if (read.Unencrypted) PreviouslyUnencrypted = *read.Unencrypted;
  Accounts = std::move(read.Accounts);
  FileLoaded = Accounts != nullptr;
  tw::OverwriteWithFiller(Info.AccessPassphrase);
  Info = info;

  InstallStandardCategoriesUnlessCustom();
  if (Accounts) view_.Resort();
  Info.Modified = false;
  view_.RefreshTitle();
  view_.RefreshFileState();
  return FileLoaded;
}

bool TDocumentSession::SaveFile() {
  if (!Accounts) return false;
  if (!Info.FileName.empty()) {
    options_.LastFile = Info.FileName;
    PreviouslyUnencrypted = !Info.Encrypted;
  }
  const bool written = tw::WritePassFile(Info, Accounts.get(), categories_, ask_);
  if (written && options_.MRUUse) AddRecentFile(Info.FileName);
  view_.RefreshTitle();
  return written;
}

void TDocumentSession::CloseFile(bool refresh) {
  Accounts.reset();
  FileLoaded = false;
  categories_ = tw::TCategoryTable();
  categories_.InstallStandardCategories(names_, ask_);
  tw::OverwriteWithFiller(Info.AccessPassphrase);
  tw::ResetPassFileInfo(Info);
  if (refresh) view_.RefreshFileState();
  view_.RefreshTitle();
}

bool TDocumentSession::NewFile(const tw::TPassFileInfo& info) {
  CloseFile(false);
  Info = info;
  Accounts = std::make_unique<tw::TAccountList>();
  const bool written = SaveFile();
  Info.Modified = !written;
  FileLoaded = true;
  view_.RefreshFileState();
  view_.Resort();
  view_.RefreshTitle();
  return written;
}

tw::TPassFileRead TDocumentSession::ReadForMerge(tw::TPassFileInfo& info) {
  tw::TCategoryTable dropped;
  return tw::ReadPassFile(info, true, dropped, prompt_, ask_);
}

} // namespace app
