// The main window's dialogs and services: the real Qt ones, or the stand-ins a test hands in.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

#include "app/editor_generator.h"
#include "app/main_window_parts.h"
#include "app/random_pass_dialog.h"

class QWidget;

namespace lx {
class IRandom;
}
namespace platform {
class QtClipboard;
class QtTicker;
} // namespace platform

namespace ui {

// Stand-ins for the window's dialogs and launcher; each one left null is the real one.
struct TMainWindowServices {
  app::IFileDialogs* FileDialogs = nullptr;
  tw::IPassphrasePrompt* Prompt = nullptr;
  app::INewFileDialog* NewFileDialog = nullptr;
  app::IMergeActionDialog* MergeActionDialog = nullptr;
  app::IAddressLauncher* Launcher = nullptr;
  app::IAccountEditor* AccountEditor = nullptr;
  app::IPreferencesDialog* PreferencesDialog = nullptr;
};

class TMainDialogs final : public app::IMainWizards {
public:
  // Dialogs are children of `window`; messages go to `ask`, or to message boxes when it is null.
  // `showUserGuide` is the help of the dialogs that have a Help button.
  TMainDialogs(QWidget* window, app::OptionsStore& options, lx::IAsk* ask,
               TMainWindowServices services, std::function<void()> showUserGuide,
               std::function<bool()> balloonsSupported);
  ~TMainDialogs() override;
  TMainDialogs(const TMainDialogs&) = delete;
  TMainDialogs& operator=(const TMainDialogs&) = delete;

  lx::IAsk& Ask() { return *ask_; }
  // What the window's parts are built from.
  app::TMainWindowDialogs ForParts();

  // --- app::IMainWizards ---
  app::IAccountEditor& AccountEditor(const tw::TCategoryTable& categories) override;
  app::IFilterDialog& FilterDialog(const tw::TCategoryTable& categories) override;
  void RunImportDialog(const tw::TCategoryTable& categories,
                       const std::function<void(app::TImportController&)>& connect) override;
  void RunExportWizard(app::TExportStart start) override;
  void RunFileCryptWizard(const app::TFileCryptStart& start) override;
  bool BalloonsSupported() const override { return balloonsSupported_(); }

private:
  QWidget* window_;
  app::OptionsStore& options_;
  TMainWindowServices s_;
  std::function<void()> showUserGuide_;
  std::function<bool()> balloonsSupported_;
  std::unique_ptr<lx::IAsk> ownAsk_;
  lx::IAsk* ask_;
  std::unique_ptr<lx::IRandom> random_;
  std::unique_ptr<app::IFileDialogs> ownFileDialogs_;
  std::unique_ptr<tw::IPassphrasePrompt> ownPrompt_;
  std::unique_ptr<app::INewFileDialog> ownNewFileDialog_;
  std::unique_ptr<app::IMergeActionDialog> ownMergeDialog_;
  std::unique_ptr<app::IAddressLauncher> ownLauncher_;
  // The editor's generator draws passphrases from the system's secret source; both outlive the
  // editor.
  std::unique_ptr<lx::IRandom> secretRandom_;
  std::unique_ptr<app::IRandomPassDialog> randomPassDialog_;
  std::unique_ptr<app::IGeneratorDialog> editorGenerator_;
  std::unique_ptr<app::IAccountEditor> ownAccountEditor_;
  std::unique_ptr<app::IPreferencesDialog> ownPreferencesDialog_;
  std::unique_ptr<app::IFindDialog> findDialog_;
  std::unique_ptr<app::IFilterDialog> filterDialog_;
  std::unique_ptr<app::IExpiredDialog> expiredDialog_;
  std::unique_ptr<app::IInformationDialog> informationDialog_;
  std::unique_ptr<platform::QtClipboard> clipboard_;
  std::unique_ptr<platform::QtTicker> ticker_;
};

} // namespace ui
