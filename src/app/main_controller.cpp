// The main window's rules: state checks, navigation, the texts of the panel, title, status bar and
// tray, the enabling of commands, keys, sorting, launching addresses, renaming and deleting.
#include "app/main_controller.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "app/launch_errors.h"
#include "core/account_list.h"
#include "exchange/csv_import.h"
#include "lx/ansi_case.h"
#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/datetime_format.h"
#include "lx/error.h"
#include "lx/strings.h"
#include "lx/version.h"

namespace app {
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

TMainController::TMainController(TTallowinOptions& options, TMainServices services)
    : options_(options), services_(std::move(services)), view_(services_.View),
      idle_(&defaultIdle_) {
  CategoryFilter.fill(true);
  categories_.InstallStandardCategories(services_.CategoryNames, services_.Ask);
  session_ =
      std::make_unique<TDocumentSession>(options_, categories_, services_.Ask, services_.Prompt,
                                         services_.CategoryNames, this, services_.Session);
}

TMainController::~TMainController() {
  // The session may still call its view while it goes.
  session_.reset();
}

void TMainController::SetCommandHandler(TMainCommand command, std::function<void()> handler) {
  handlers_[command] = std::move(handler);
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
  BeginDialog();
  const MsgAnswer answer = services_.Ask.Show(text, caption, kind, buttons);
  EndDialog();
  return answer;
}

// --- state check ---------------------------------------------------------------------------------

bool TMainController::CheckState(bool needList, bool needSelection, bool report) {
  const char* reason = nullptr;
  if (!session_->FileLoaded || !session_->Accounts)
    reason = kReasonNoFile;
  else if (needList && filtered_ && shown_.empty())
    reason = kReasonFilteredEmpty;
  else if (needList && session_->Accounts->Count() == 0)
    reason = kReasonEmpty;
  else if (needSelection && selected_ < 0)
    reason = kReasonNoSelection;
  if (!reason) return true;
  if (report)
    Ask(lx::Format("This operation cannot be performed, because %s and try again.", {reason}),
        "Warning", MsgKind::Warning, MsgButtons::Ok);
  return false;
}

// --- the account view ----------------------------------------------------------------------------

const tw::TAccount* TMainController::AccountAtPosition(int position) const {
  if (position < 0 || position >= ViewCount() || !session_->Accounts) return nullptr;
  return shown_[static_cast<std::size_t>(position)];
}

const tw::TAccount* TMainController::SelectedAccount() const {
  return AccountAtPosition(selected_);
}

int TMainController::PositionOf(const tw::TAccount* account) const {
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i] == account) return static_cast<int>(i);
  return -1;
}

void TMainController::SelectPosition(int position) {
  ResetIdle();
  if (!CheckState(true, false, false)) {
    position = -1;
  } else {
    if (position < 0)
      position = ViewCount() - 1;
    else if (position >= ViewCount())
      position = 0;
    selected_ = position;
    view_.SelectViewPosition(position);
  }
  ShowAccount(position);
}

void TMainController::MoveSelection(int delta) { SelectPosition(selected_ + delta); }

void TMainController::UnselectAccount() {
  selected_ = -1;
  view_.SelectViewPosition(-1);
  ShowAccount(-1);
}

void TMainController::ShowAccount(int position) {
  ResetIdle();
  const tw::TAccount* a = position >= 0 ? AccountAtPosition(position) : nullptr;
  if (a && CheckState(true, false, false)) {
    panel_.Username = a->Username;
    panel_.Password = a->Passphrase;
    panel_.Note = a->Note;
    panel_.URL = a->URL;
    panel_.Category = categories_.CategoryName(a->Category);
    panel_.Email = a->Email;
    panel_.DateAdded = lx::FormatDateTimeByPattern(options_.DateFormat, a->Created);
    panel_.ExpiresEnabled = a->Expires != 0;
    panel_.DateExpires = a->Expires != 0 ? lx::ShortDateText(a->Expires) : "never";
    const std::string p = std::to_string(position + 1);
    const std::string count = std::to_string(ViewCount());
    panel_.Position = filtered_ ? p + " of " + std::to_string(session_->Accounts->Count()) + " (" +
                                      count + " shown)"
                                : p + " of " + count;
    view_.ShowPanel(panel_);
    view_.SetStatusPanel(3, " " + p + " of " + count);
    SetTrayIcon(kTrayFile);
    SetStatusText(lx::AnsiToUtf8(a->Name));
  } else {
    panel_ = TAccountPanel();
    panel_.Position = "(no account information)";
    view_.ShowPanel(panel_);
    SetTrayIcon(kTrayNoFile);
    view_.SetStatusPanel(3, "");
    SetStatusText("");
  }
  RefreshSelectionCommands();
}

void TMainController::FillAccountView() {
  if (!session_->Accounts) return;
  const tw::TAccountList& list = *session_->Accounts;
  shown_.clear();
  shown_.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const tw::TAccount& a = list.Items(i);
    if (!filtered_ || a.Visible) shown_.push_back(&a);
  }
  selected_ = -1;
  view_.SetAccountView(shown_);
  SelectPosition(0);
  RefreshTitle();
}

void TMainController::ClearAccountView() {
  shown_.clear();
  selected_ = -1;
  view_.SetAccountView(shown_);
}

void TMainController::ApplyCategoryFilter() {
  if (!session_->Accounts) return;
  tw::TAccountList& list = *session_->Accounts;
  int visible = 0;
  for (int i = 0; i < list.Count(); ++i) {
    tw::TAccount& a = list.Items(i);
    a.Visible =
        tw::IsCategoryIndex(a.Category) && CategoryFilter[static_cast<std::size_t>(a.Category)];
    visible += a.Visible;
  }
  if (visible == 0) {
    for (int i = 0; i < list.Count(); ++i)
      list.Items(i).Visible = true;
    Ask("Filtering canceled.\rNo accounts match specification; list would be empty.", "Information",
        MsgKind::Information, MsgButtons::Ok);
    return;
  }
  ShowVisibleAccounts();
}

void TMainController::ShowVisibleAccounts() {
  ClearAccountView();
  filtered_ = true;
  view_.SetEnabled(TMainCommand::ClearFilter, true);
  FillAccountView();
}

int TMainController::RemoveShownAccounts(int limit,
                                         const std::function<bool(const tw::TAccount&)>& pick) {
  if (!session_->Accounts) return 0;
  std::unordered_set<const tw::TAccount*> gone;
  std::vector<const tw::TAccount*> kept;
  kept.reserve(shown_.size());
  for (const tw::TAccount* a : shown_)
    if (static_cast<int>(gone.size()) < limit && pick(*a))
      gone.insert(a);
    else
      kept.push_back(a);
  if (gone.empty()) return 0;
  // The view lets go of the accounts before they are released.
  shown_ = std::move(kept);
  selected_ = -1;
  view_.SetAccountView(shown_);
  session_->Accounts->DeleteIf([&](const tw::TAccount& a) { return gone.contains(&a); });
  return static_cast<int>(gone.size());
}

void TMainController::ClearCategoryFilter() {
  if (session_->Accounts)
    for (int i = 0; i < session_->Accounts->Count(); ++i)
      session_->Accounts->Items(i).Visible = true;
  ClearAccountView();
  filtered_ = false;
  view_.SetEnabled(TMainCommand::ClearFilter, false);
  FillAccountView();
}

void TMainController::ClearFilter() {
  filtered_ = false;
  view_.SetEnabled(TMainCommand::ClearFilter, false);
}

void TMainController::Resort() {
  if (!session_->Accounts) return;
  session_->Accounts->SetSortOrder(options_.SortOrder);
  session_->Accounts->Sort(categories_);
  needsResort_ = false;
  ClearAccountView();
  FillAccountView();
}

// --- title, status bar, tray ---------------------------------------------------------------------

void TMainController::RefreshTitle() {
  const tw::TPassFileInfo& info = session_->Info;
  if (session_->FileLoaded && session_->Accounts) {
    const std::string name = FileNameOnly(info.FileName);
    view_.SetCaption(lx::Format("%s %s - %s", {kProduct, kVersion, name}));
    view_.SetStatusPanel(0, filtered_ ? " [" + name + "]" : " " + name);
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
}

void TMainController::RefreshFileState() {
  if (CheckState(false, false, false)) {
    view_.SetTrayHint("Tallowin: " + FileNameOnly(session_->Info.FileName) + " (" +
                      std::to_string(session_->Accounts->Count()) + " items)");
    SetTrayIcon(kTrayFile);
  } else {
    view_.SetTrayHint("Tallowin (no file loaded)");
    SetTrayIcon(kTrayNoFile);
  }
  const bool loaded = session_->FileLoaded;
  for (TMainCommand c : kFileCommands)
    view_.SetEnabled(c, loaded);
  view_.SetEnabled(TMainCommand::ClearFilter, filtered_);
  // The commands of the selected account follow the selection at once, not only at its next
  // change.
  RefreshSelectionCommands();
}

void TMainController::RefreshSelectionCommands() {
  if (!session_->FileLoaded) return;
  const bool s = selected_ >= 0;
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
  view_.ShowBalloon(text, error, options_.TrayTipDelay);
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
  view_.ApplyDisplay(s);
  if (!options_.MRUUse)
    session_->RecentFiles.Limit(0);
  else
    session_->RecentFiles.Limit(options_.MRUCount);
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
    Resort();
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

void TMainController::NotAvailable() {
  Ask(kNotAvailableText, "Information", MsgKind::Information, MsgButtons::Ok);
}

lx::AnsiString AccountSummary(const lx::AnsiString& name, const TAccountPanel& panel) {
  const lx::AnsiString crlf = lx::Ansi("\r\n");
  lx::AnsiString text = lx::Ansi("Account: ") + name + crlf + lx::Ansi("Username: ") +
                        panel.Username + crlf + lx::Ansi("Passphrase: ") + panel.Password;
  const std::pair<const char*, const lx::AnsiString*> optional[] = {{"URL: ", &panel.URL},
                                                                    {"Email: ", &panel.Email},
                                                                    {"Category: ", &panel.Category},
                                                                    {"Note: ", &panel.Note}};
  for (auto [label, value] : optional)
    if (!value->empty()) text += crlf + lx::Ansi(label) + *value;
  return text;
}

void TMainController::SetClipboard(IClipboard* clipboard) {
  clipboard_.reset();
  if (clipboard)
    clipboard_ = std::make_unique<TClipboardGuard>(
        options_, *clipboard, services_.Ask, [this](const std::string& t) { SetStatusText(t); });
}

void TMainController::CopyCommand(TMainCommand command) {
  ResetIdle();
  if (!CheckState(true, true, true)) return;
  if (!clipboard_) {
    NotAvailable();
    return;
  }
  using C = TMainCommand;
  if (command == C::Copy || command == C::TBCopy)
    if (auto focused = view_.FocusedFieldCopyText()) {
      clipboard_->CopyText(*focused);
      return;
    }
  lx::AnsiString text;
  switch (command) {
  case C::CopyUsername: text = panel_.Username; break;
  case C::CopyBoth: text = panel_.Username + lx::Ansi("\r\n") + panel_.Password; break;
  case C::CopyURL: text = panel_.URL; break;
  case C::CopyEmail: text = panel_.Email; break;
  case C::CopyNote: text = panel_.Note; break;
  case C::CopyAll: text = AccountSummary(SelectedAccount()->Name, panel_); break;
  default: text = panel_.Password; break;
  }
  clipboard_->CopyText(lx::AnsiToUtf8(text));
}

void TMainController::MergeCommand() {
  if (!services_.Session.FileDialogs || !services_.MergeActionDialog) {
    NotAvailable();
    return;
  }
  TMergeServices merge{*session_,
                       *this,
                       *services_.Session.FileDialogs,
                       *services_.MergeActionDialog,
                       services_.Ask,
                       services_.MergeLogFileName};
  BeginDialog();
  try {
    MergeWithFile(merge);
  } catch (...) {
    EndDialog();
    throw;
  }
  EndDialog();
}

void TMainController::Execute(TMainCommand command, TKeyState keys) {
  if (auto h = handlers_.find(command); h != handlers_.end() && h->second) {
    h->second();
    return;
  }
  using C = TMainCommand;
  switch (command) {
  case C::New:
    session_->NewFile();
    RefreshRecentFiles();
    break;
  case C::Open: OpenFile(""); break;
  case C::Close:
    if (session_->QuerySaveChanges()) session_->CloseFile();
    break;
  case C::Save:
  case C::TBSave:
    if (keys.Shift)
      session_->SaveFileAs();
    else
      session_->SaveFile();
    RefreshRecentFiles();
    break;
  case C::SaveAs:
    session_->SaveFileAs();
    RefreshRecentFiles();
    break;
  case C::AutoSave: session_->ToggleAutoSave(); break;
  case C::ChangePassphrase: session_->ChangePassphrase(); break;
  case C::CopyTo: session_->CopyFileTo(); break;
  case C::Merge: MergeCommand(); break;
  case C::Exit:
  case C::TrayExit: view_.CloseWindow(); break;
  case C::Select: SelectAccountCommand(); break;
  case C::Add:
  case C::TBNewAccount:
  case C::TrayAddAccount: NewAccount(); break;
  case C::Edit:
  case C::TBEditAccount: EditAccount(); break;
  case C::Delete:
  case C::TBDeleteAccount: DeleteAccount(); break;
  case C::Rename: RenameAccount(); break;
  case C::Clone:
  case C::TBCloneAccount: CloneAccount(); break;
  case C::Copy:
  case C::TBCopy:
  case C::CopyUsername:
  case C::CopyPassphrase:
  case C::CopyBoth:
  case C::CopyURL:
  case C::CopyEmail:
  case C::CopyNote:
  case C::CopyAll: CopyCommand(command); break;
  case C::ClearClipboard:
    if (clipboard_)
      clipboard_->ClearClipboard();
    else
      NotAvailable();
    break;
  case C::TrayCopyPassword: break; // enabled with a selected account, but does nothing
  case C::First: SelectPosition(0); break;
  case C::Last: SelectPosition(ViewCount() - 1); break;
  case C::Previous: MoveSelection(-1); break;
  case C::Next: MoveSelection(+1); break;
  case C::TBPrev:
    ResetIdle();
    if (keys.Shift)
      SelectPosition(0);
    else
      MoveSelection(-1);
    break;
  case C::TBNext:
    ResetIdle();
    if (keys.Shift)
      SelectPosition(ViewCount() - 1);
    else
      MoveSelection(+1);
    break;
  case C::SortByName: SortCommand(tw::soName); break;
  case C::SortByUsername: SortCommand(tw::soUsername); break;
  case C::SortByCreateDate: SortCommand(tw::soCreated); break;
  case C::SortByExpiryDate: SortCommand(tw::soExpires); break;
  case C::SortByCategory: SortCommand(tw::soCategory); break;
  case C::AutoResort:
    options_.AutoResort = !options_.AutoResort;
    ApplyCheckMarks();
    break;
  case C::ClearFilter: ClearCategoryFilter(); break;
  case C::AsterisksUser: ToggleMask(TMaskedField::Username); break;
  case C::AsterisksPass: ToggleMask(TMaskedField::Password); break;
  case C::HideAccounts:
  case C::TrayHideAccounts: HideAccount(); break;
  case C::Minimize: view_.MinimizeApplication(); break;
  case C::LaunchURL:
  case C::TBLaunchURL: LaunchAddress(lx::AnsiToUtf8(panel_.URL)); break;
  case C::SendEmail: LaunchAddress("mailto:" + lx::AnsiToUtf8(panel_.Email)); break;
  case C::HelpContents: view_.ShowUserGuide(); break;
  case C::WebSite: Ask(kWebSiteText, "Information", MsgKind::Information, MsgButtons::Ok); break;
  case C::EmailAuthor: Ask(kAuthorText, "Information", MsgKind::Information, MsgButtons::Ok); break;
  case C::About: view_.ShowAbout(); break;
  default: NotAvailable(); break;
  }
}

void TMainController::OpenRecentFile(int index) {
  const auto& items = session_->RecentFiles.Items();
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
  selected_ = position >= 0 && position < ViewCount() ? position : -1;
  ShowAccount(selected_);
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
  case TEscAction::MinimizeApplication: view_.MinimizeApplication(); break;
  case TEscAction::MinimizeAndHideAccount:
    HideAccount();
    view_.MinimizeApplication();
    break;
  case TEscAction::SelectAccount: SelectAccountCommand(); break;
  case TEscAction::ExitApplication: view_.CloseWindow(); break;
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

// --- account commands ----------------------------------------------------------------------------

bool TMainController::AddAccount(std::unique_ptr<tw::TAccount> account) {
  if (!account || account->Name.empty() || !session_->Accounts) return false;
  const tw::TAccount* added = account.get();
  try {
    session_->Accounts->Add(std::move(account));
    shown_.push_back(added);
    view_.SetAccountView(shown_);
  } catch (const std::exception& e) {
    Ask(lx::Format("Failed to create account \"%s\":", {lx::AnsiToUtf8(added->Name)}) + "\r" +
            e.what(),
        "Error", MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  return true;
}

void TMainController::NoEditor() {
  Ask("Accounts cannot be added or edited in this version of Tallowin: the account editor is "
      "not available.",
      "Information", MsgKind::Information, MsgButtons::Ok);
}

void TMainController::RunAccountEditor(std::unique_ptr<tw::TAccount> account) {
  if (!editor_) {
    NoEditor();
    return;
  }
  if (!session_->Accounts) session_->Accounts = std::make_unique<tw::TAccountList>();
  // Generator settings changed while adding an account stay with that dialog.
  TTallowinOptions options = options_;
  BeginDialog();
  const bool ok = editor_->Edit(*account, *session_->Accounts, options);
  EndDialog();
  if (!ok) return;
  const tw::TAccount* added = account.get();
  if (!AddAccount(std::move(account))) return;
  needsResort_ = true;
  if (options_.AutoResort) Resort();
  session_->SetModified(true);
  const int position = PositionOf(added);
  selected_ = position;
  view_.SelectViewPosition(position);
  ShowAccount(position);
  RefreshTitle();
  RefreshFileState();
}

void TMainController::NewAccount() {
  ResetIdle();
  RunAccountEditor(std::make_unique<tw::TAccount>());
}

void TMainController::CloneAccount() {
  if (!CheckState(true, true, true)) return;
  auto copy = std::make_unique<tw::TAccount>();
  copy->Assign(*SelectedAccount());
  copy->Name = lx::Ansi("Copy of ") + SelectedAccount()->Name;
  copy->Created = lx::Now();
  RunAccountEditor(std::move(copy));
}

void TMainController::EditAccount() {
  if (!CheckState(true, true, true)) return;
  if (!editor_) {
    NoEditor();
    return;
  }
  tw::TAccount& account = const_cast<tw::TAccount&>(*SelectedAccount());
  const lx::AnsiString before = account.Name;
  TTallowinOptions options = options_;
  BeginDialog();
  const bool ok = editor_->Edit(account, *session_->Accounts, options);
  EndDialog();
  if (!ok) return;
  options_ = options;
  if (account.Name != before)
    AfterNameChange(account, selected_);
  else
    ShowAccount(selected_);
  session_->SetModified(true);
  RefreshTitle();
}

void TMainController::AfterNameChange(tw::TAccount& account, int position) {
  needsResort_ = true;
  if (options_.AutoResort)
    Resort();
  else
    view_.AccountViewItemChanged(position);
  const int now = PositionOf(&account);
  selected_ = now;
  view_.SelectViewPosition(now);
  ShowAccount(now);
}

void TMainController::RenameAccount() {
  if (!CheckState(true, true, true)) return;
  tw::TAccount& account = const_cast<tw::TAccount&>(*SelectedAccount());
  const int position = selected_;
  BeginDialog();
  const std::optional<std::string> answer =
      view_.InputQuery("Rename account", "Enter new name:", lx::AnsiToUtf8(account.Name));
  EndDialog();
  if (!answer || answer->empty()) return;
  const std::optional<lx::AnsiString> name = lx::Utf8ToAnsi(*answer);
  if (!name) {
    Ask("The name \"" + *answer +
            "\" holds a character that a password file cannot store. Choose another name.",
        "Error", MsgKind::Error, MsgButtons::Ok);
    return;
  }
  if (*name == account.Name) return;
  const lx::AnsiString folded = lx::AnsiLowerCase(*name);
  if (folded != lx::AnsiLowerCase(account.Name)) {
    bool used = false;
    for (const tw::TAccount* a : shown_)
      if (lx::AnsiLowerCase(a->Name) == folded) {
        used = true;
        break;
      }
    if (used &&
        Ask(lx::Format("Another account already uses the name \"%s\". Continue?", {*answer}),
            "Confirmation", MsgKind::Confirmation, MsgButtons::OkCancel) != MsgAnswer::Ok)
      return;
  }
  account.Name = *name;
  AfterNameChange(account, position);
  session_->SetModified(true);
  RefreshTitle();
}

void TMainController::DeleteAccount() {
  if (!CheckState(true, true, true)) return;
  const tw::TAccount* account = SelectedAccount();
  if (options_.ConfirmDelete &&
      Ask(lx::Format("Are you sure you want to delete account \"%s\"?",
                     {lx::AnsiToUtf8(account->Name)}) +
              "\r\nThis action cannot be undone.",
          "Confirmation", MsgKind::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  const int i = selected_;
  tw::TAccountList& list = *session_->Accounts;
  list.Delete(list.IndexOf(account));
  shown_.erase(shown_.begin() + i);
  selected_ = -1;
  view_.SetAccountView(shown_);
  int next = i - 1;
  if (next < 0 && !shown_.empty()) next = 0;
  if (next >= 0) {
    selected_ = next;
    view_.SelectViewPosition(next);
  }
  ShowAccount(next);
  session_->SetModified(true);
  RefreshTitle();
  RefreshFileState();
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
  auto finish = [&] {
    importTarget_.reset();
    EndDialog();
    view_.SetEnabled(TMainCommand::TrayRestore, true);
    view_.SetEnabled(TMainCommand::TrayExit, true);
  };
  BeginDialog();
  try {
    showDialog();
  } catch (...) {
    finish();
    RefreshFileState();
    throw;
  }
  finish();
  ClearAccountView();
  FillAccountView();
  SelectPosition(0);
  // An import that added nothing leaves the file as it was.
  if (importAdded_ > 0) SetModified();
  RefreshTitle();
  RefreshFileState();
}

void TMainController::ConnectImport(TImportController& dialog) {
  dialog.OnCheckAccountName = [this](lx::AnsiString& name) { return ImportCheckAccountName(name); };
  dialog.OnAddAccount = [this](std::unique_ptr<tw::TAccount> account) {
    return ImportAddAccount(std::move(account));
  };
  dialog.OnUndoAccounts = [this](int count) { ImportUndoAccounts(count); };
}

tw::TAccountListImport& TMainController::ImportTarget() {
  if (!importTarget_) importTarget_ = std::make_unique<tw::TAccountListImport>(*session_->Accounts);
  return *importTarget_;
}

bool TMainController::ImportCheckAccountName(lx::AnsiString& name) {
  if (!session_->FileLoaded || !session_->Accounts) return false;
  ImportTarget().MakeNameUnique(name);
  return true;
}

bool TMainController::ImportAddAccount(std::unique_ptr<tw::TAccount> account) {
  if (!account || !session_->FileLoaded || !session_->Accounts) return false;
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
  if (!session_->Accounts) return;
  ImportTarget().Undo(count);
  importAdded_ = std::max(0, importAdded_ - count);
}

void TMainController::BeginAccountUpdate() {}

void TMainController::EndAccountUpdate() {
  ClearAccountView();
  FillAccountView();
  RefreshFileState();
}

} // namespace app
