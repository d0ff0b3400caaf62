// The main window's parts and who owns them: the controller with its document session, the idle
// rules, start-up, the finder and the dialog controllers, built from the dialogs the window makes.
// The window itself only shows (IMainView) and is a desktop window (IWindowShell).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/configuration/options_store.h"
#include "app/documents/disk_sync.h"
#include "app/main_window/category_filter.h"
#include "app/main_window/clipboard.h"
#include "app/main_window/expired_accounts.h"
#include "app/main_window/file_information.h"
#include "app/main_window/find.h"
#include "app/main_window/idle_controller.h"
#include "app/main_window/main_controller.h"
#include "app/main_window/main_hotkeys.h"
#include "app/main_window/open_preferences.h"
#include "app/main_window/startup.h"
#include "app/main_window/ticker.h"
#include "app/wizards/export_wizard.h"
#include "app/wizards/file_crypt_wizard.h"
#include "app/wizards/import_controller.h"

namespace app::main_window {

// The window's dialogs that the parts cannot be handed before they exist: those shown over the
// parts' category table, and the modal windows that run on their own.
class IMainWizards {
public:
  virtual ~IMainWizards() = default;
  // Made at the first call, over the table the parts keep; the same dialog afterwards.
  virtual IAccountEditor& AccountEditor(const tw::TCategoryTable& categories) = 0;
  virtual IFilterDialog& FilterDialog(const tw::TCategoryTable& categories) = 0;
  // Shows the import dialog; `connect` lends its controller the open file first.
  virtual void RunImportDialog(const tw::TCategoryTable& categories,
                               const std::function<void(wizards::TImportController&)>& connect) = 0;
  virtual void RunExportWizard(wizards::TExportStart start) = 0;
  virtual void RunFileCryptWizard(const wizards::TFileCryptStart& start) = 0;
  // The desktop shows the tray icon's balloons.
  virtual bool BalloonsSupported() const = 0;
};

// The dialogs and services the window makes for its parts: the real ones, or stand-ins in tests.
struct TMainWindowDialogs {
  lx::IAsk& Ask;
  tw::IPassphrasePrompt& Prompt;
  documents::IFileDialogs& FileDialogs;
  documents::INewFileDialog& NewFileDialog;
  documents::IMergeActionDialog& MergeActionDialog;
  IAddressLauncher& Launcher;
  IPreferencesDialog& PreferencesDialog;
  IFindDialog& FindDialog;
  IExpiredDialog& ExpiredDialog;
  IInformationDialog& InformationDialog;
  IMainWizards& Wizards;
  IClipboard& Clipboard;
  ITicker& Ticker;
  tw::IBrowserLocator& BrowserLocator;
  // The system-wide hotkeys and the typing of form filling; without both there are no hotkeys.
  lx::IHotkeyGrabber* HotkeyGrabber = nullptr;
  integration::IKeyTyper* KeyTyper = nullptr;
  // Watches the open file for changes other programs make; without it none are noticed.
  documents::IFileWatcher* FileWatcher = nullptr;
};

class TMainWindowParts final : public IStartupHost,
                               public IIdleHost,
                               public IMainIdleHooks,
                               public integration::IBrowserRequestTarget,
                               public documents::IDiskSyncHost {
public:
  TMainWindowParts(configuration::OptionsStore& options, IMainView& view, IWindowShell& shell,
                   TMainWindowDialogs dialogs, TCommandLine commandLine);
  ~TMainWindowParts() override;
  TMainWindowParts(const TMainWindowParts&) = delete;
  TMainWindowParts& operator=(const TMainWindowParts&) = delete;

  TMainController& Controller() { return *controller_; }
  TIdleController& Idle() { return *idle_; }
  TStartup& Startup() { return *startup_; }
  TFinder& Finder() { return *finder_; }
  // Null when the window was given no file watcher.
  documents::TDiskSync* DiskSync() { return diskSync_.get(); }
  // The open file may be another now: the sync follows it.
  void FollowOpenFile() {
    if (diskSync_) diskSync_->Follow();
  }
  // Null when the window was given no hotkey grabber.
  TMainHotkeys* Hotkeys() { return hotkeys_.get(); }

  // The commands that need a part besides the controller.
  void OpenFilterDialog();
  void RemoveExpiredAccounts();
  void ShowFileInformation();
  void OpenPreferences();
  void ImportAccounts();
  void ExportAccounts();
  // The file-encryption wizard, modal, with idle hiding suspended meanwhile.
  void RunFileCryptWizard(const wizards::TFileCryptStart& start);
  void ToggleKeepOnTop() { idle_->ToggleKeepOnTop(); }
  void RestoreWindow() { idle_->Restore(); }

  // The window closes: the open file is closed and the tick stops.
  void Closed();

  // --- IStartupHost ---
  void StartTimer() override;
  void InitSortCommands() override;
  void ApplyFonts() override;
  void ApplyDisplaySettings() override;
  void ApplyCheckMarks() override;
  void EnableClipboardWatcher() override;
  void RegisterHotkeys() override;
  bool ClipboardHoldsOwnData() const override;
  void ClearClipboard() override;
  void RunFileCryptWizard(const TFileCryptRequest& request) override;

  // --- integration::IBrowserRequestTarget ---
  void AddCapturedAccount(const integration::TCapturedForm& form) override;
  // Nothing while the accounts are hidden.
  integration::TFillAnswer FillRequest(integration::TFillField field,
                                       const lx::AnsiString& url) override;
  // As for the form-filling hotkeys: a balloon, or with SendUserPassShowErrors a message over
  // the window brought forward.
  void FillAnswered(integration::TFillField field, const std::string& message) override;
  // Copies through the clipboard guard, whose countdown the message panel shows.
  std::string CopyToClipboard(const std::string& text, int seconds) override;

  // --- documents::IDiskSyncHost ---
  bool DiskSyncWaits() const override;
  void ShowStatus(const std::string& text) override;
  std::optional<lx::AnsiString> ShownAccountName() const override;
  void ShowAccountNamed(const std::optional<lx::AnsiString>& name) override;

  // --- IIdleHost ---
  void HideShownAccount() override;

  // --- IMainIdleHooks ---
  void BeginDialog() override;
  void EndDialog() override;
  void ResetIdle() override;
  bool RestoreIfMinimized() override;
  void MinimizeAgain() override;
  bool HideAccount() override;

private:
  // Restored when minimised, and brought to the front.
  void ActivateWindow();

  configuration::OptionsStore& options_;
  IWindowShell& shell_;
  TMainWindowDialogs dialogs_;
  std::unique_ptr<documents::IRecentFilesStore> recentStore_;
  std::unique_ptr<tw::ICategoryNameStore> categoryNames_;
  std::unique_ptr<TMainController> controller_;
  std::unique_ptr<TIdleController> idle_;
  std::unique_ptr<TFinder> finder_;
  std::unique_ptr<TMainHotkeys> hotkeys_;
  std::unique_ptr<TStartup> startup_;
  lx::SteadyClock steadyClock_;
  std::unique_ptr<documents::TDiskSync> diskSync_;
};

} // namespace app::main_window
