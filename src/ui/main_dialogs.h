// The main window's dialogs and services: the real Qt ones, or the stand-ins a test hands in.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

#include "app/forms/editor_generator.h"
#include "app/forms/random_pass_dialog.h"
#include "app/main_window/main_window_parts.h"

class QWidget;

namespace lx {
class IRandom;
}
namespace platform {
class QtClipboard;
class QtTicker;
class QtFileWatcher;
} // namespace platform

namespace ui {

// Stand-ins for the window's dialogs and launcher; each one left null is the real one.
struct TMainWindowServices {
  app::documents::IFileDialogs* FileDialogs = nullptr;
  tw::IPassphrasePrompt* Prompt = nullptr;
  app::documents::INewFileDialog* NewFileDialog = nullptr;
  app::documents::IMergeActionDialog* MergeActionDialog = nullptr;
  app::main_window::IAddressLauncher* Launcher = nullptr;
  app::main_window::IAccountEditor* AccountEditor = nullptr;
  app::main_window::IPreferencesDialog* PreferencesDialog = nullptr;
  // Null: no browser can be asked.
  tw::IBrowserLocator* BrowserLocator = nullptr;
  // Null (either): no system-wide hotkeys.
  lx::IHotkeyGrabber* HotkeyGrabber = nullptr;
  integration::IKeyTyper* KeyTyper = nullptr;
  // Null: the open file is watched on the disk.
  app::documents::IFileWatcher* FileWatcher = nullptr;
};

class TMainDialogs final : public app::main_window::IMainWizards {
public:
  // Dialogs are children of `window`; messages go to `ask`, or to message boxes when it is null.
  // `showUserGuide` is the help of the dialogs that have a Help button.
  TMainDialogs(QWidget* window, app::configuration::OptionsStore& options, lx::IAsk* ask,
               TMainWindowServices services, std::function<void()> showUserGuide,
               std::function<bool()> balloonsSupported);
  ~TMainDialogs() override;
  TMainDialogs(const TMainDialogs&) = delete;
  TMainDialogs& operator=(const TMainDialogs&) = delete;

  lx::IAsk& Ask() { return *ask_; }
  // What the window's parts are built from.
  app::main_window::TMainWindowDialogs ForParts();

  // --- app::main_window::IMainWizards ---
  app::main_window::IAccountEditor& AccountEditor(const tw::TCategoryTable& categories) override;
  app::main_window::IFilterDialog& FilterDialog(const tw::TCategoryTable& categories) override;
  void
  RunImportDialog(const tw::TCategoryTable& categories,
                  const std::function<void(app::wizards::TImportController&)>& connect) override;
  void RunExportWizard(app::wizards::TExportStart start) override;
  void RunFileCryptWizard(const app::wizards::TFileCryptStart& start) override;
  bool BalloonsSupported() const override { return balloonsSupported_(); }

private:
  QWidget* window_;
  app::configuration::OptionsStore& options_;
  TMainWindowServices s_;
  std::function<void()> showUserGuide_;
  std::function<bool()> balloonsSupported_;
  std::unique_ptr<lx::IAsk> ownAsk_;
  lx::IAsk* ask_;
  std::unique_ptr<lx::IRandom> random_;
  std::unique_ptr<app::documents::IFileDialogs> ownFileDialogs_;
  std::unique_ptr<tw::IPassphrasePrompt> ownPrompt_;
  std::unique_ptr<app::documents::INewFileDialog> ownNewFileDialog_;
  std::unique_ptr<app::documents::IMergeActionDialog> ownMergeDialog_;
  std::unique_ptr<app::main_window::IAddressLauncher> ownLauncher_;
  std::unique_ptr<tw::IBrowserLocator> ownBrowserLocator_;
  // The editor's generator draws passphrases from the system's secret source; both outlive the
  // editor.
  std::unique_ptr<lx::IRandom> secretRandom_;
  std::unique_ptr<app::forms::IRandomPassDialog> randomPassDialog_;
  std::unique_ptr<app::forms::IGeneratorDialog> editorGenerator_;
  std::unique_ptr<app::main_window::IAccountEditor> ownAccountEditor_;
  std::unique_ptr<app::main_window::IPreferencesDialog> ownPreferencesDialog_;
  std::unique_ptr<app::main_window::IFindDialog> findDialog_;
  std::unique_ptr<app::main_window::IFilterDialog> filterDialog_;
  std::unique_ptr<app::main_window::IExpiredDialog> expiredDialog_;
  std::unique_ptr<app::main_window::IInformationDialog> informationDialog_;
  std::unique_ptr<platform::QtClipboard> clipboard_;
  std::unique_ptr<platform::QtTicker> ticker_;
  std::unique_ptr<platform::QtFileWatcher> ownFileWatcher_;
};

} // namespace ui
