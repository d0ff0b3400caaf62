// The main window's rules: state checks, navigation, the texts of the panel, title, status bar and
// tray, the enabling of commands, keys, sorting, launching addresses, renaming and deleting.
#include "app/main_window/main_controller.h"

#include <filesystem>
#include <system_error>

#include "app/main_window/launch_errors.h"
#include "app/main_window/main_commands.h"
#include "app/main_window/main_window_parts.h"
#include "core/account_list.h"
#include "exchange/csv_import.h"
#include "lx/ansi_case.h"
#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/datetime_format.h"
#include "lx/error.h"
#include "lx/secure_wipe.h"
#include "lx/strings.h"
#include "lx/version.h"

namespace app::main_window {

using configuration::TEscAction;

namespace {

using lx::MsgAnswer;
using lx::MsgButtons;
using lx::MsgKind;

constexpr const char* kProduct = lx::kProgramName;
constexpr const char* kVersion = lx::kVersionNumber;

constexpr const char* kReasonNoFile =
    "no password file is open. Open an existing file or create a new file";
constexpr const char* kReasonFilteredEmpty =
    "the account list is empty after applying a filter. Remove the filter (View|Clear Filter)";
constexpr const char* kReasonEmpty = "the password file is empty. Add one or more accounts";
constexpr const char* kReasonNoSelection = "no account is currently selected. Select an account";

// Enabled exactly when a file is loaded.
constexpr TMainCommand kFileCommands[] = {TMainCommand::TBSave,
                                          TMainCommand::TBInformation,
                                          TMainCommand::TBNewAccount,
                                          TMainCommand::TBEditAccount,
                                          TMainCommand::TBDeleteAccount,
                                          TMainCommand::TBCopy,
                                          TMainCommand::TBCloneAccount,
                                          TMainCommand::TBFind,
                                          TMainCommand::TBLaunchURL,
                                          TMainCommand::Copy,
                                          TMainCommand::CopyUsername,
                                          TMainCommand::CopyPassphrase,
                                          TMainCommand::CopyBoth,
                                          TMainCommand::CopyURL,
                                          TMainCommand::CopyEmail,
                                          TMainCommand::CopyNote,
                                          TMainCommand::CopyAll,
                                          TMainCommand::SortMenu,
                                          TMainCommand::TBPrev,
                                          TMainCommand::TBNext,
                                          TMainCommand::Save,
                                          TMainCommand::SaveAs,
                                          TMainCommand::Information,
                                          TMainCommand::Close,
                                          TMainCommand::ChangePassphrase,
                                          TMainCommand::CopyTo,
                                          TMainCommand::Merge,
                                          TMainCommand::Select,
                                          TMainCommand::Add,
                                          TMainCommand::Edit,
                                          TMainCommand::Delete,
                                          TMainCommand::Clone,
                                          TMainCommand::Filter,
                                          TMainCommand::TBFilter,
                                          TMainCommand::Find,
                                          TMainCommand::FindNext,
                                          TMainCommand::LaunchURL,
                                          TMainCommand::SendEmail,
                                          TMainCommand::Export,
                                          TMainCommand::Import,
                                          TMainCommand::Previous,
                                          TMainCommand::Next,
                                          TMainCommand::First,
                                          TMainCommand::FindByBrowserLocation,
                                          TMainCommand::Last,
                                          TMainCommand::RemoveExpired,
                                          TMainCommand::Rename,
                                          TMainCommand::HideAccounts,
                                          TMainCommand::TrayAddAccount,
                                          TMainCommand::TrayCopyPassword,
                                          TMainCommand::TrayHideAccounts};

// Enabled exactly when an account is selected (while a file is loaded).
constexpr TMainCommand kSelectionCommands[] = {
    TMainCommand::TBEditAccount,  TMainCommand::TBDeleteAccount,
    TMainCommand::TBCopy,         TMainCommand::TBCloneAccount,
    TMainCommand::Edit,           TMainCommand::CopyUsername,
    TMainCommand::CopyPassphrase, TMainCommand::Clone,
    TMainCommand::Delete,         TMainCommand::HideAccounts,
    TMainCommand::Rename,         TMainCommand::TrayCopyPassword};

// The five sort commands and their orders.
constexpr std::pair<TMainCommand, int> kSortCommands[] = {
    {TMainCommand::SortByName, tw::soName},
    {TMainCommand::SortByUsername, tw::soUsername},
    {TMainCommand::SortByCreateDate, tw::soCreated},
    {TMainCommand::SortByExpiryDate, tw::soExpires},
    {TMainCommand::SortByCategory, tw::soCategory}};

std::string FileNameOnly(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec) &&
         !std::filesystem::is_directory(path, ec);
}

} // namespace

TMainController::TMainController(configuration::TTallowinOptions& options, TMainServices services)
    : options_(options), services_(std::move(services)), view_(services_.View),
      shell_(services_.Shell), idle_(&defaultIdle_) {
  categories_.InstallStandardCategories(services_.CategoryNames, services_.Ask);
  session_ = std::make_unique<documents::TDocumentSession>(
      options_, categories_, services_.Ask, services_.Prompt, services_.CategoryNames, this,
      services_.Session);
}

TMainController::~TMainController() {
  // The session may still call its view while it goes.
  session_.reset();
}

void TMainController::Initialize() {
  ApplyDisplaySettings();
  ApplyCheckMarks();
  ApplyFonts();
  InitSortCommands();
  RefreshRecentFiles();
  RefreshFileState();
  ShowAccount(-1);
  RefreshTitle();
}

MsgAnswer TMainController::Ask(const std::string& text, const std::string& caption, MsgKind kind,
                               MsgButtons buttons) {
  TDialogGuard guard(*this);
  return services_.Ask.Show(text, caption, kind, buttons);
}

// --- state check ---------------------------------------------------------------------------------

bool TMainController::CheckState(bool needList, bool needSelection, bool report) {
  const char* reason = nullptr;
  if (!session_->FileLoaded() || !session_->Accounts())
    reason = kReasonNoFile;
  else if (needList && accounts_.Filtered() && accounts_.Count() == 0)
    reason = kReasonFilteredEmpty;
  else if (needList && session_->Accounts()->Count() == 0)
    reason = kReasonEmpty;
  else if (needSelection && accounts_.Selected() < 0)
    reason = kReasonNoSelection;
  if (!reason) return true;
  if (report)
    Ask(lx::Format("This operation cannot be performed, because %s and try again.", {reason}),
        "Warning", MsgKind::Warning, MsgButtons::Ok);
  return false;
}

// --- the account view ----------------------------------------------------------------------------

const tw::TAccount* TMainController::AccountAtPosition(int position) const {
  return session_->Accounts() ? accounts_.At(position) : nullptr;
}

const tw::TAccount* TMainController::SelectedAccount() const {
  return AccountAtPosition(accounts_.Selected());
}

void TMainController::SelectPosition(int position) {
  ResetIdle();
  if (!CheckState(true, false, false)) {
    position = -1;
  } else {
    position = accounts_.Wrapped(position);
    accounts_.Select(position);
    view_.SelectViewPosition(position);
  }
  ShowAccount(position);
}

void TMainController::MoveSelection(int delta) { SelectPosition(accounts_.Selected() + delta); }

void TMainController::UnselectAccount() {
  accounts_.Select(-1);
  view_.SelectViewPosition(-1);
  ShowAccount(-1);
  // Text selected in the hidden account's fields goes with it.
  if (clipboard_) clipboard_->ClearSelection();
}

void TMainController::ShowAccount(int position) {
  ResetIdle();
  const tw::TAccount* a = position >= 0 ? AccountAtPosition(position) : nullptr;
  // The account shown before leaves nothing behind, also in the tail of a buffer reused for a
  // shorter text.
  WipePanel(panel_);
  if (a && CheckState(true, false, false)) {
    panel_.Username = a->Username;
    panel_.Password = a->Passphrase;
    panel_.Note = a->Note;
    panel_.Memo = a->Memo;
    panel_.URL = a->URL;
    panel_.Category = categories_.CategoryName(a->Category);
    panel_.Email = a->Email;
    panel_.DateAdded = lx::FormatDateTimeByPattern(options_.DateFormat, a->Created);
    panel_.ExpiresEnabled = a->Expires != 0;
    panel_.DateExpires = a->Expires != 0 ? lx::ShortDateText(a->Expires) : "never";
    const std::string p = std::to_string(position + 1);
    const std::string count = std::to_string(ViewCount());
    panel_.Position =
        accounts_.Filtered()
            ? p + " of " + std::to_string(session_->Accounts()->Count()) + " (" + count + " shown)"
            : p + " of " + count;
    view_.ShowPanel(panel_);
    view_.SetStatusPanel(3, " " + p + " of " + count);
    SetTrayIcon(kTrayFile);
    SetStatusText(lx::AnsiToUtf8(a->Name));
  } else {
    panel_.DateAdded.clear();
    panel_.DateExpires.clear();
    panel_.ExpiresEnabled = true;
    panel_.Position = "(no account information)";
    view_.ShowPanel(panel_);
    SetTrayIcon(kTrayNoFile);
    view_.SetStatusPanel(3, "");
    SetStatusText("");
  }
  RefreshSelectionCommands();
}

void WipePanel(TAccountPanel& panel) {
  for (lx::AnsiString* text : {&panel.Username, &panel.Password, &panel.URL, &panel.Email,
                               &panel.Category, &panel.Note, &panel.Memo})
    lx::WipeString(*text);
}

void TMainController::FileClosed() {
  // A copy from the closed file does not outlive it on the clipboard.
  if (clipboard_) clipboard_->ClearClipboard();
}

void TMainController::FillAccountView() {
  if (!session_->Accounts()) return;
  accounts_.Fill(*session_->Accounts());
  view_.SetAccountView(accounts_.Shown());
  SelectPosition(0);
  RefreshTitle();
}

void TMainController::ClearAccountView() {
  accounts_.Clear();
  view_.SetAccountView(accounts_.Shown());
}

void TMainController::ApplyCategoryFilter() {
  tw::TAccountList* list = session_->Accounts();
  if (!list) return;
  if (accounts_.MarkVisible(*list) == 0) {
    for (int i = 0; i < list->Count(); ++i)
      list->Items(i).Visible = true;
    Ask("Filtering canceled.\rNo accounts match specification; list would be empty.", "Information",
        MsgKind::Information, MsgButtons::Ok);
    return;
  }
  ShowVisibleAccounts();
}

void TMainController::ShowVisibleAccounts() {
  ClearAccountView();
  accounts_.SetFiltered(true);
  view_.SetEnabled(TMainCommand::ClearFilter, true);
  FillAccountView();
}

int TMainController::RemoveShownAccounts(int limit,
                                         const std::function<bool(const tw::TAccount&)>& pick) {
  if (!session_->Accounts()) return 0;
  const int removed = accounts_.DeleteShown(*session_->Accounts(), limit, pick);
  if (removed > 0) view_.SetAccountView(accounts_.Shown());
  return removed;
}

void TMainController::ClearCategoryFilter() {
  if (session_->Accounts())
    for (int i = 0; i < session_->Accounts()->Count(); ++i)
      session_->Accounts()->Items(i).Visible = true;
  ClearAccountView();
  accounts_.SetFiltered(false);
  view_.SetEnabled(TMainCommand::ClearFilter, false);
  FillAccountView();
}

void TMainController::ClearFilter() {
  accounts_.SetFiltered(false);
  view_.SetEnabled(TMainCommand::ClearFilter, false);
}

void TMainController::Resort() {
  if (!session_->Accounts()) return;
  session_->Accounts()->SetSortOrder(options_.SortOrder);
  session_->Accounts()->Sort(categories_);
  needsResort_ = false;
  ClearAccountView();
  FillAccountView();
}

// --- title, status bar, tray ---------------------------------------------------------------------

void TMainController::RefreshTitle() {
  const tw::TPassFileInfo& info = session_->Info();
  if (session_->FileLoaded() && session_->Accounts()) {
    const std::string name = FileNameOnly(info.FileName);
    view_.SetCaption(lx::Format("%s %s - %s", {kProduct, kVersion, name}));
    view_.SetStatusPanel(0, accounts_.Filtered() ? " [" + name + "]" : " " + name);
    view_.SetStatusHint(info.FileName);
    view_.SetEncryptionImage(info.Encrypted ? TEncryptionImage::Encrypted
                                            : TEncryptionImage::NotEncrypted);
  } else {
    view_.SetCaption(lx::Format("%s %s", {kProduct, kVersion}));
    view_.SetStatusPanel(0, " (no file)");
    view_.SetStatusHint("");
    view_.SetEncryptionImage(TEncryptionImage::None);
  }
  view_.SetStatusPanel(2, options_.AutoSave ? " auto" : info.Modified ? " MOD" : "");
  // Saved under another name, or opened: the file followed on the disk is that one.
  if (parts_) parts_->FollowOpenFile();
}

void TMainController::RefreshFileState() {
  if (CheckState(false, false, false)) {
    view_.SetTrayHint("Tallowin: " + FileNameOnly(session_->Info().FileName) + " (" +
                      std::to_string(session_->Accounts()->Count()) + " items)");
    SetTrayIcon(kTrayFile);
  } else {
    view_.SetTrayHint("Tallowin (no file loaded)");
    SetTrayIcon(kTrayNoFile);
  }
  const bool loaded = session_->FileLoaded();
  for (TMainCommand c : kFileCommands)
    view_.SetEnabled(c, loaded);
  view_.SetEnabled(TMainCommand::ClearFilter, accounts_.Filtered());
  // The commands of the selected account follow the selection at once, not only at its next
  // change.
  RefreshSelectionCommands();
  if (parts_) parts_->FollowOpenFile();
}

void TMainController::RefreshSelectionCommands() {
  if (!session_->FileLoaded()) return;
  const bool s = accounts_.Selected() >= 0;
  for (TMainCommand c : kSelectionCommands)
    view_.SetEnabled(c, s);
  const bool url = s && !panel_.URL.empty();
  view_.SetEnabled(TMainCommand::TBLaunchURL, url);
  view_.SetEnabled(TMainCommand::LaunchURL, url);
  view_.SetEnabled(TMainCommand::SendEmail, s && !panel_.Email.empty());
}

void TMainController::SetStatusText(const std::string& text) {
  view_.SetStatusPanel(4, text.empty() ? std::string() : " " + text);
}

void TMainController::SetTrayIcon(int index) {
  view_.SetTrayImage(index < 0 || index >= kTrayImageCount ? kTrayNoFile : index);
}

void TMainController::ShowBalloon(const std::string& text, bool error) {
  shell_.ShowBalloon(text, error, options_.TrayTipDelay);
}

// --- display options -----------------------------------------------------------------------------

void TMainController::ApplyDisplaySettings() {
  view_.SetMasked(TMaskedField::Password, options_.AsterisksInPasswordField);
  view_.SetMasked(TMaskedField::Username, options_.AsterisksInUsernameField);
  TDisplaySettings s;
  s.PointingHandOnLinks = !options_.CopyOnDblClick;
  s.ShowHints = options_.ShowTooltips;
  s.TrayIcon = options_.IconInTray;
  s.OfficeXPStyle = options_.XPMenu;
  s.DropDownCount = options_.DropDownCount;
  s.MemoWordWrap = options_.MemoWordWrap;
  view_.ApplyDisplay(s);
  session_->ApplyRecentFilesLimit();
  RefreshRecentFiles();
}

void TMainController::ApplyCheckMarks() {
  view_.SetChecked(TMainCommand::AsterisksPass, options_.AsterisksInPasswordField);
  view_.SetChecked(TMainCommand::AsterisksUser, options_.AsterisksInUsernameField);
  view_.SetChecked(TMainCommand::AutoSave, options_.AutoSave);
  view_.SetChecked(TMainCommand::AutoResort, options_.AutoResort);
}

void TMainController::ApplyFonts() { view_.ApplyFonts(options_); }

void TMainController::InitSortCommands() { ApplySortMarks(); }

void TMainController::ApplySortMarks() {
  for (auto [command, order] : kSortCommands)
    view_.SetChecked(command, order == options_.SortOrder);
}

void TMainController::RefreshRecentFiles() {
  view_.SetRecentFiles(session_->RecentFileMenuTexts());
}

// --- commands ------------------------------------------------------------------------------------

void TMainController::SortCommand(int order) {
  if (!CheckState(true, false, true)) {
    ApplySortMarks();
    return;
  }
  for (auto [command, o] : kSortCommands)
    view_.SetChecked(command, o == order);
  if (needsResort_ || order != options_.SortOrder) {
    options_.SortOrder = static_cast<std::uint8_t>(order);
    // The account shown stays shown at its new place; with none shown, none is shown afterwards.
    const tw::TAccount* shown = SelectedAccount();
    Resort();
    if (!shown) {
      UnselectAccount();
    } else if (shown != SelectedAccount()) {
      const int position = accounts_.PositionOf(shown);
      accounts_.Select(position);
      view_.SelectViewPosition(position);
      ShowAccount(position);
    }
    session_->SetModified(true);
    RefreshTitle();
  }
}

void TMainController::ToggleMask(TMaskedField field) {
  bool& option = field == TMaskedField::Password ? options_.AsterisksInPasswordField
                                                 : options_.AsterisksInUsernameField;
  option = !option;
  view_.SetMasked(field, option);
  ApplyCheckMarks();
}

void TMainController::SelectAccountCommand() {
  ResetIdle();
  if (!CheckState(true, false, false)) return;
  view_.FocusAccountView();
  view_.DropDownAccountView();
}

void TMainController::HideAccount() {
  if (!idle_->HideAccount()) UnselectAccount();
}

void TMainController::NotAvailable() { Inform(kNotAvailableText); }

void TMainController::SetClipboard(IClipboard* clipboard) {
  clipboard_.reset();
  if (clipboard)
    clipboard_ = std::make_unique<TClipboardGuard>(
        options_, *clipboard, services_.Ask, [this](const std::string& t) { SetStatusText(t); });
}

void TMainController::MergeCommand() {
  if (!services_.Session.FileDialogs || !services_.MergeActionDialog) {
    NotAvailable();
    return;
  }
  documents::TMergeServices merge{*session_,
                                  *this,
                                  *services_.Session.FileDialogs,
                                  *services_.MergeActionDialog,
                                  services_.Ask,
                                  services_.MergeLogFileName};
  TDialogGuard guard(*this);
  documents::MergeWithFile(merge);
}

void TMainController::Execute(TMainCommand command, TKeyState keys) {
  RunMainCommand(command, *this, parts_, keys);
}

void TMainController::NewFile() {
  session_->NewFile();
  RefreshRecentFiles();
}

void TMainController::CloseFile() {
  if (session_->QuerySaveChanges()) session_->CloseFile();
}

void TMainController::SaveFile(bool as) {
  if (as)
    session_->SaveFileAs();
  else
    session_->SaveFile();
  RefreshRecentFiles();
}

void TMainController::ToggleAutoResort() {
  options_.AutoResort = !options_.AutoResort;
  ApplyCheckMarks();
}

void TMainController::ClearClipboard() {
  if (clipboard_)
    clipboard_->ClearClipboard();
  else
    NotAvailable();
}

void TMainController::ShowUserGuide() {
  TDialogGuard guard(*this);
  view_.ShowUserGuide();
}

void TMainController::ShowAbout() {
  TDialogGuard guard(*this);
  view_.ShowAbout();
}

void TMainController::Inform(const std::string& text) {
  Ask(text, "Information", MsgKind::Information, MsgButtons::Ok);
}

void TMainController::OpenRecentFile(int index) {
  const auto& items = session_->RecentFiles().Items();
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  OpenFile(items[static_cast<std::size_t>(index)]);
}

bool TMainController::OpenFile(const std::string& path) {
  const bool opened = session_->OpenFile(path);
  RefreshRecentFiles();
  return opened;
}

// --- launching -----------------------------------------------------------------------------------

void TMainController::LaunchAddress(const std::string& address) {
  if (address.empty()) return;
  ResetIdle();
  view_.SetBusy(true);
  std::optional<int> code;
  const bool mail =
      lx::StartsWithText(lx::AnsiFromBytes(address), lx::AnsiFromBytes("mailto:"), false);
  if (!mail && IsExistingFile(options_.BrowserProgram)) {
    const int error = services_.Launcher.StartProgram(options_.BrowserProgram, address);
    if (error != 0) {
      view_.SetBusy(false);
      Ask("Could not launch browser; error code: " + std::to_string(error), "Error", MsgKind::Error,
          MsgButtons::Ok);
      return;
    }
  } else {
    code = services_.Launcher.OpenAddress(address);
  }
  view_.SetBusy(false);
  if (code && *code != 0) Ask(LaunchErrorText(*code), "Error", MsgKind::Error, MsgButtons::Ok);
}

// --- handlers ------------------------------------------------------------------------------------

void TMainController::Combo_AccountChange(int position) {
  accounts_.Select(position);
  ShowAccount(accounts_.Selected());
}

bool TMainController::FormKeyDown(TMainKey key, TKeyState keys) {
  ResetIdle();
  switch (key) {
  case TMainKey::Backspace: view_.FocusAccountView(); return false;
  case TMainKey::Enter:
  case TMainKey::Space:
    if (!keys.None() || view_.AccountViewDroppedDown()) return false;
    EditAccount();
    return true;
  case TMainKey::Escape:
    if (!keys.None() || view_.AnyDropDownOpen()) return false;
    EscapeAction();
    return true;
  case TMainKey::Up:
  case TMainKey::Down:
    if (!keys.None() || view_.AccountViewHasFocus()) return false;
    MoveSelection(key == TMainKey::Up ? -1 : +1);
    return true;
  case TMainKey::NumpadMultiply:
    if (!keys.None()) return false;
    ToggleMask(TMaskedField::Password);
    return true;
  case TMainKey::Other: return false;
  }
  return false;
}

void TMainController::EscapeAction() {
  switch (options_.ESCAction) {
  case TEscAction::Nothing: break;
  case TEscAction::HideAccount: HideAccount(); break;
  case TEscAction::MinimizeApplication: shell_.MinimizeApplication(); break;
  case TEscAction::MinimizeAndHideAccount:
    HideAccount();
    shell_.MinimizeApplication();
    break;
  case TEscAction::SelectAccount: SelectAccountCommand(); break;
  case TEscAction::ExitApplication: shell_.CloseWindow(); break;
  }
}

void TMainController::StatusBarPanelDblClick(int panel) {
  ResetIdle();
  switch (panel) {
  case 0: Execute(TMainCommand::Information); break;
  case 1:
  case 2: session_->ChangePassphrase(); break;
  case 3:
  case 4: EditAccount(); break;
  default: break;
  }
}

void TMainController::EditFieldDblClick(TMainCommand field, TKeyState keys) {
  ResetIdle();
  if (options_.CopyOnDblClick && !keys.Ctrl) return; // the view selects and copies the text
  if (field == TMainCommand::LaunchURL)
    LaunchAddress(lx::AnsiToUtf8(panel_.URL));
  else if (field == TMainCommand::SendEmail)
    LaunchAddress("mailto:" + lx::AnsiToUtf8(panel_.Email));
}

// --- the session's and the merge's calls ---------------------------------------------------------

void TMainController::ResetIdle() { idle_->ResetIdle(); }
void TMainController::BeginDialog() { idle_->BeginDialog(); }
void TMainController::EndDialog() { idle_->EndDialog(); }
bool TMainController::RestoreIfMinimized() { return idle_->RestoreIfMinimized(); }
void TMainController::MinimizeAgain() { idle_->MinimizeAgain(); }

void TMainController::SetModified() { session_->SetModified(true); }

// --- the import ----------------------------------------------------------------------------------

void TMainController::ImportAccounts(const std::function<void()>& showDialog) {
  if (!CheckState(false, false, true)) return;
  importAdded_ = 0;
  importTarget_.reset();
  // The tray menu would reach the file behind the dialog's back.
  constexpr TMainCommand kTrayMenu[] = {
      TMainCommand::TrayAddAccount, TMainCommand::TrayCopyPassword, TMainCommand::TrayHideAccounts,
      TMainCommand::TrayRestore, TMainCommand::TrayExit};
  for (auto command : kTrayMenu)
    view_.SetEnabled(command, false);
  {
    // The tray menu comes back however the dialog ends.
    struct ImportEnd {
      TMainController& main;
      ~ImportEnd() {
        main.importTarget_.reset();
        main.view_.SetEnabled(TMainCommand::TrayRestore, true);
        main.view_.SetEnabled(TMainCommand::TrayExit, true);
      }
    } end{*this};
    TDialogGuard guard(*this);
    try {
      showDialog();
    } catch (...) {
      RefreshFileState();
      throw;
    }
  }
  ClearAccountView();
  FillAccountView();
  SelectPosition(0);
  // An import that added nothing leaves the file as it was; a run marked its own accounts.
  if (importAdded_ > 0) SetModified();
  RefreshTitle();
  RefreshFileState();
}

void TMainController::ConnectImport(wizards::TImportController& dialog) {
  dialog.OnCheckAccountName = [this](lx::AnsiString& name) { return ImportCheckAccountName(name); };
  dialog.OnAddAccount = [this](std::unique_ptr<tw::TAccount> account) {
    return ImportAddAccount(std::move(account));
  };
  dialog.OnUndoAccounts = [this](int count) { ImportUndoAccounts(count); };
  // The handed-over accounts are a change like any other: with Auto Save they are saved now, not
  // when the dialog closes.
  dialog.OnImported = [this](int) {
    if (importAdded_ == 0) return;
    importAdded_ = 0;
    SetModified();
    RefreshTitle();
  };
}

tw::TAccountListImport& TMainController::ImportTarget() {
  if (!importTarget_)
    importTarget_ = std::make_unique<tw::TAccountListImport>(*session_->Accounts());
  return *importTarget_;
}

bool TMainController::ImportCheckAccountName(lx::AnsiString& name) {
  if (!session_->FileLoaded() || !session_->Accounts()) return false;
  ImportTarget().MakeNameUnique(name);
  return true;
}

bool TMainController::ImportAddAccount(std::unique_ptr<tw::TAccount> account) {
  if (!account || !session_->FileLoaded() || !session_->Accounts()) return false;
  const lx::AnsiString name = account->Name;
  try {
    ImportTarget().Add(std::move(account));
  } catch (const std::exception& e) {
    Ask(lx::Format("Failed to create account \"%s\":", {lx::AnsiToUtf8(name)}) + "\r" + e.what(),
        "Error", MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  ++importAdded_;
  return true;
}

void TMainController::ImportUndoAccounts(int count) {
  if (!session_->Accounts()) return;
  ImportTarget().Undo(count);
  importAdded_ = std::max(0, importAdded_ - count);
}

void TMainController::BeginAccountUpdate() {}

void TMainController::EndAccountUpdate() {
  ClearAccountView();
  FillAccountView();
  RefreshFileState();
}

} // namespace app::main_window
