// Making the main window's real dialogs where no stand-in was handed in.
#include "ui/main_dialogs.h"

#include <QWidget>

#include "lx/clock.h"
#include "lx/random_source.h"
#include "platform/address_launcher.h"
#include "platform/qt_ask.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_file_watcher.h"
#include "platform/qt_ticker.h"
#include "ui/account_editor.h"
#include "ui/expired_dialog.h"
#include "ui/export_wizard.h"
#include "ui/file_crypt_wizard.h"
#include "ui/filter_dialog.h"
#include "ui/find_dialog.h"
#include "ui/import_dialog.h"
#include "ui/information_dialog.h"
#include "ui/merge_action_dialog.h"
#include "ui/new_file_form.h"
#include "ui/passphrase_dialog.h"
#include "ui/preferences_dialog.h"
#include "ui/random_pass_dialog.h"

namespace ui {

TMainDialogs::TMainDialogs(QWidget* window, app::configuration::OptionsStore& options,
                           lx::IAsk* ask, TMainWindowServices services,
                           std::function<void()> showUserGuide,
                           std::function<bool()> balloonsSupported)
    : window_(window), options_(options), s_(services), showUserGuide_(std::move(showUserGuide)),
      balloonsSupported_(std::move(balloonsSupported)), ask_(ask) {
  if (!ask_) {
    ownAsk_ = std::make_unique<platform::QtAsk>(window);
    ask_ = ownAsk_.get();
  }
  app::configuration::TTallowinOptions& o = options_.Options;
  const app::configuration::ProgramFiles& files = options_.Files();
  random_ = std::make_unique<lx::TStdRandom>();
  if (!s_.FileDialogs) {
    ownFileDialogs_ = std::make_unique<platform::QtFileDialogs>(window);
    s_.FileDialogs = ownFileDialogs_.get();
  }
  if (!s_.Prompt) {
    ownPrompt_ = std::make_unique<QtPassphrasePrompt>(o, *ask_, *random_, window);
    s_.Prompt = ownPrompt_.get();
  }
  if (!s_.NewFileDialog) {
    ownNewFileDialog_ = std::make_unique<QtNewFileDialog>(o, *ask_, *s_.FileDialogs, *random_,
                                                          files.MruFileName, window);
    s_.NewFileDialog = ownNewFileDialog_.get();
  }
  if (!s_.MergeActionDialog) {
    ownMergeDialog_ = std::make_unique<TMergeActionDialog>(window);
    s_.MergeActionDialog = ownMergeDialog_.get();
  }
  if (!s_.Launcher) {
    ownLauncher_ = std::make_unique<platform::SpawnAddressLauncher>();
    s_.Launcher = ownLauncher_.get();
  }
  if (!s_.PreferencesDialog) {
    ownPreferencesDialog_ = std::make_unique<QtPreferencesDialog>(
        *ask_, *s_.FileDialogs, [this] { showUserGuide_(); }, window);
    s_.PreferencesDialog = ownPreferencesDialog_.get();
  }
  if (!s_.BrowserLocator) {
    ownBrowserLocator_ = std::make_unique<tw::TNoBrowserLocator>();
    s_.BrowserLocator = ownBrowserLocator_.get();
  }
  findDialog_ = std::make_unique<TForm_Find>(window);
  expiredDialog_ = std::make_unique<TForm_Expired>(window);
  informationDialog_ = std::make_unique<TForm_Information>(window);
  clipboard_ = std::make_unique<platform::QtClipboard>();
  ticker_ = std::make_unique<platform::QtTicker>();
  if (!s_.FileWatcher) {
    ownFileWatcher_ = std::make_unique<platform::QtFileWatcher>();
    s_.FileWatcher = ownFileWatcher_.get();
  }
}

TMainDialogs::~TMainDialogs() = default;

app::main_window::TMainWindowDialogs TMainDialogs::ForParts() {
  return {*ask_,
          *s_.Prompt,
          *s_.FileDialogs,
          *s_.NewFileDialog,
          *s_.MergeActionDialog,
          *s_.Launcher,
          *s_.PreferencesDialog,
          *findDialog_,
          *expiredDialog_,
          *informationDialog_,
          *this,
          *clipboard_,
          *ticker_,
          *s_.BrowserLocator,
          s_.HotkeyGrabber,
          s_.KeyTyper,
          s_.FileWatcher};
}

app::main_window::IAccountEditor&
TMainDialogs::AccountEditor(const tw::TCategoryTable& categories) {
  if (!s_.AccountEditor) {
    secretRandom_ = std::make_unique<lx::TSystemRandom>();
    randomPassDialog_ = std::make_unique<QtRandomPassDialog>(*secretRandom_, *ask_, window_);
    editorGenerator_ = std::make_unique<app::forms::TEditorGenerator>(*randomPassDialog_);
    ownAccountEditor_ =
        std::make_unique<QtAccountEditor>(categories, *ask_, editorGenerator_.get(),
                                          options_.Files().MruFileName, window_, s_.BrowserLocator);
    s_.AccountEditor = ownAccountEditor_.get();
  }
  return *s_.AccountEditor;
}

app::main_window::IFilterDialog& TMainDialogs::FilterDialog(const tw::TCategoryTable& categories) {
  if (!filterDialog_) filterDialog_ = std::make_unique<TForm_Filter>(categories, *ask_, window_);
  return *filterDialog_;
}

void TMainDialogs::RunImportDialog(
    const tw::TCategoryTable& categories,
    const std::function<void(app::wizards::TImportController&)>& connect) {
  const app::configuration::ProgramFiles& files = options_.Files();
  TForm_Import form(*ask_, *s_.FileDialogs, categories, files.OptionsFileName, files.ProgramFolder,
                    window_);
  connect(form.Controller());
  form.OnHelp = [this](int) { showUserGuide_(); };
  form.Run();
}

void TMainDialogs::RunExportWizard(app::wizards::TExportStart start) {
  ui::RunExportWizard(
      std::move(start),
      {*ask_, *s_.FileDialogs, lx::CurrentClock(), [this](int) { showUserGuide_(); }}, window_);
}

void TMainDialogs::RunFileCryptWizard(const app::wizards::TFileCryptStart& start) {
  ui::RunFileCryptWizard(start, window_);
}

} // namespace ui
