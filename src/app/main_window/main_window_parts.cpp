// Building the main window's parts in the order they need each other, and the commands that reach
// beyond the controller.
#include "app/main_window/main_window_parts.h"

#include <exception>
#include <thread>

#include "core/ini_category_names.h"
#include "core/text_compare.h"
#include "lx/error.h"

namespace app::main_window {

TMainWindowParts::TMainWindowParts(configuration::OptionsStore& options, IMainView& view,
                                   IWindowShell& shell, TMainWindowDialogs dialogs,
                                   TCommandLine commandLine)
    : options_(options), shell_(shell), dialogs_(dialogs) {
  configuration::TTallowinOptions& o = options_.Options;
  const configuration::ProgramFiles& files = options_.Files();
  if (!files.MruFileName.empty())
    recentStore_ = std::make_unique<documents::TIniRecentFilesStore>(files.MruFileName);
  if (!files.OptionsFileName.empty())
    categoryNames_ = std::make_unique<tw::TIniCategoryNameStore>(files.OptionsFileName);
  TMainWindowDialogs& d = dialogs_;
  controller_ = std::make_unique<TMainController>(
      o, TMainServices{d.Ask,
                       d.Prompt,
                       view,
                       shell,
                       d.Launcher,
                       {&d.FileDialogs, &d.NewFileDialog, recentStore_.get()},
                       &d.MergeActionDialog,
                       categoryNames_.get(),
                       files.MergeLogFileName()});
  controller_->SetClipboard(&d.Clipboard);
  controller_->SetBrowserLocator(&d.BrowserLocator);
  idle_ = std::make_unique<TIdleController>(o, controller_->Session(), *this, shell, d.Ticker);
  idle_->OnTickFirst = [this] { controller_->ClipboardGuard()->Tick(); };
  controller_->SetIdleHooks(this);
  controller_->SetAccountEditor(&d.Wizards.AccountEditor(controller_->Categories()));
  finder_ = std::make_unique<TFinder>(*controller_, options_.Find, d.Ask, d.FindDialog);
  if (d.FileWatcher) {
    controller_->Session().SetKeepsDiskVersion();
    diskSync_ = std::make_unique<documents::TDiskSync>(controller_->Session(), *d.FileWatcher,
                                                       *this, steadyClock_);
  }
  controller_->AttachParts(this);
  if (d.HotkeyGrabber && d.KeyTyper) {
    auto sleep = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); };
    hotkeys_ = std::make_unique<TMainHotkeys>(
        *controller_, shell,
        THotkeyServices{*d.HotkeyGrabber, *d.KeyTyper, d.Ask, [this] { ActivateWindow(); }, sleep});
  }

  controller_->Session().LoadRecentFiles();
  controller_->Initialize();
  idle_->ApplyAutoHideOption();
  startup_ = std::make_unique<TStartup>(
      *this, shell, *controller_, o, controller_->Session(), d.Ask, files.MruFileName,
      [this] { options_.Save(); }, std::move(commandLine));
  startup_->Created();
}

TMainWindowParts::~TMainWindowParts() {
  startup_.reset();
  diskSync_.reset();
  // The hotkeys are released before the controller their presses reach.
  hotkeys_.reset();
  finder_.reset();
  // The controller's session calls back while it closes; the idle rules are gone by then.
  controller_->AttachParts(nullptr);
  controller_->SetIdleHooks(nullptr);
  idle_.reset();
  controller_.reset();
}

void TMainWindowParts::ActivateWindow() {
  if (shell_.IsMinimized()) idle_->Restore();
  shell_.BringToFront();
}

void TMainWindowParts::Closed() {
  documents::TDocumentSession& session = controller_->Session();
  if (session.FileLoaded()) session.CloseFile();
  // Text selected in the window's fields does not outlive the program.
  controller_->ClipboardGuard()->ClearSelection();
  idle_->StopTimer();
}

// --- commands beyond the controller --------------------------------------------------------------

void TMainWindowParts::OpenFilterDialog() {
  app::main_window::OpenFilterDialog(*controller_,
                                     dialogs_.Wizards.FilterDialog(controller_->Categories()));
}

void TMainWindowParts::RemoveExpiredAccounts() {
  app::main_window::RemoveExpiredAccounts(*controller_, dialogs_.ExpiredDialog, dialogs_.Ask);
}

void TMainWindowParts::ShowFileInformation() {
  app::main_window::ShowFileInformation(*controller_, dialogs_.InformationDialog);
}

void TMainWindowParts::OpenPreferences() {
  TPreferencesHost host{dialogs_.PreferencesDialog,
                        categoryNames_.get(),
                        dialogs_.Wizards.BalloonsSupported(),
                        [this] {
                          options_.Save();
                          controller_->Session().SaveRecentFiles();
                        },
                        [this] { idle_->ApplyAutoHideOption(); },
                        [this] { RegisterHotkeys(); }};
  app::main_window::OpenPreferences(*controller_, host);
}

void TMainWindowParts::ImportAccounts() {
  controller_->ImportAccounts([this] {
    dialogs_.Wizards.RunImportDialog(
        controller_->Categories(),
        [this](wizards::TImportController& dialog) { controller_->ConnectImport(dialog); });
  });
}

void TMainWindowParts::ExportAccounts() {
  controller_->ResetIdle();
  // A file with accounts, and with the category filter on at least one of them shown.
  if (!controller_->CheckState(true, false, true)) return;
  const documents::TDocumentSession& session = controller_->Session();
  const configuration::ProgramFiles& files = options_.Files();
  wizards::TExportStart start{*session.Accounts(),   controller_->Categories().Names(),
                              session.Info(),        controller_->Filtered(),
                              files.OptionsFileName, files.ProgramFolder};
  TDialogGuard guard(*this);
  dialogs_.Wizards.RunExportWizard(std::move(start));
}

void TMainWindowParts::RunFileCryptWizard(const wizards::TFileCryptStart& start) {
  controller_->ResetIdle();
  TDialogGuard guard(*this);
  dialogs_.Wizards.RunFileCryptWizard(start);
}

// --- IStartupHost --------------------------------------------------------------------------------

void TMainWindowParts::StartTimer() { idle_->StartTimer(); }
void TMainWindowParts::InitSortCommands() { controller_->InitSortCommands(); }
void TMainWindowParts::ApplyFonts() { controller_->ApplyFonts(); }

void TMainWindowParts::ApplyDisplaySettings() {
  controller_->ApplyDisplaySettings();
  idle_->ApplyAutoHideOption();
}

void TMainWindowParts::ApplyCheckMarks() { controller_->ApplyCheckMarks(); }
void TMainWindowParts::EnableClipboardWatcher() {
  controller_->ClipboardGuard()->ApplyProtectOption();
}
void TMainWindowParts::RegisterHotkeys() {
  if (hotkeys_) hotkeys_->RegisterHotkeys();
}

bool TMainWindowParts::ClipboardHoldsOwnData() const {
  return controller_->ClipboardGuard()->OwnsClipboard();
}
void TMainWindowParts::ClearClipboard() { controller_->ClipboardGuard()->ClearAtExit(); }

void TMainWindowParts::RunFileCryptWizard(const TFileCryptRequest& request) {
  wizards::TFileCryptStart start;
  start.Mode = request.Mode;
  start.Source = request.Source;
  start.SourceFixed = !request.SourceEditable;
  // An editable source names its target once the user has settled on it.
  if (start.SourceFixed) start.Target = request.Target;
  start.MinPassLen = request.MinPassLen;
  RunFileCryptWizard(start);
}

// --- integration::IBrowserRequestTarget ----------------------------------------------------------

void TMainWindowParts::AddCapturedAccount(const integration::TCapturedForm& form) {
  // The form comes while the user is in the browser: the editor opens over it.
  ActivateWindow();
  controller_->AddCapturedAccount(form);
}

integration::TFillAnswer TMainWindowParts::FillRequest(integration::TFillField field,
                                                       const lx::AnsiString& url) {
  if (idle_->AccountsHidden() && controller_->Session().FileLoaded())
    return {std::nullopt, "Tallowin has hidden its accounts: show its window first."};
  return controller_->FillForPage(field, url);
}

void TMainWindowParts::FillAnswered(integration::TFillField field, const std::string& message) {
  const configuration::TTallowinOptions& o = options_.Options;
  if (message.empty()) {
    if (o.BalloonAlerts)
      controller_->ShowBalloon(
          lx::Format("Sent %s",
                     {field == integration::TFillField::Username ? "Username" : "Passphrase"}),
          false);
  } else if (o.SendUserPassShowErrors) {
    ActivateWindow();
    TDialogGuard guard(*this);
    dialogs_.Ask.Show(message, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
  } else if (o.BalloonAlerts) {
    controller_->ShowBalloon(message, true);
  }
}

std::string TMainWindowParts::CopyToClipboard(const std::string& text, int seconds) {
  try {
    controller_->ClipboardGuard()->CopyText(text, seconds);
  } catch (const std::exception& e) {
    return std::string("Tallowin could not copy: ") + e.what();
  }
  return {};
}

// --- IIdleHost, IMainIdleHooks -------------------------------------------------------------------

void TMainWindowParts::HideShownAccount() { controller_->UnselectAccount(); }

void TMainWindowParts::BeginDialog() { idle_->BeginDialog(); }
void TMainWindowParts::EndDialog() { idle_->EndDialog(); }
void TMainWindowParts::ResetIdle() { idle_->ResetIdle(); }

bool TMainWindowParts::RestoreIfMinimized() {
  if (!shell_.IsMinimized()) return false;
  shell_.RestoreApplication();
  return true;
}

void TMainWindowParts::MinimizeAgain() { shell_.MinimizeApplication(); }

bool TMainWindowParts::HideAccount() {
  idle_->HideAccount();
  return true;
}

// --- the open file on the disk
// ---------------------------------------------------------------------

bool TMainWindowParts::DiskSyncWaits() const {
  return idle_->DialogShown() || idle_->AccountsHidden();
}

void TMainWindowParts::ShowStatus(const std::string& text) { controller_->SetStatusText(text); }

std::optional<lx::AnsiString> TMainWindowParts::ShownAccountName() const {
  const tw::TAccount* shown = controller_->SelectedAccount();
  if (!shown) return std::nullopt;
  return shown->Name;
}

void TMainWindowParts::ShowAccountNamed(const std::optional<lx::AnsiString>& name) {
  if (!name) return;
  const auto& shown = controller_->Shown();
  int found = -1;
  for (int i = 0; i < static_cast<int>(shown.size()) && found < 0; ++i)
    if (shown[static_cast<size_t>(i)]->Name == *name) found = i;
  for (int i = 0; i < static_cast<int>(shown.size()) && found < 0; ++i)
    if (tw::SameText(shown[static_cast<size_t>(i)]->Name, *name)) found = i;
  if (found >= 0)
    controller_->SelectPosition(found);
  else
    controller_->UnselectAccount();
}

} // namespace app::main_window
