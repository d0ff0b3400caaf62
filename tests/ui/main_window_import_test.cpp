// The main window's Import command, offscreen: the window imports into the open file, the tray
// menu is off meanwhile, and the file shows the new accounts and its modified mark afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "support/app_fakes.h"
#include "support/modal_dialogs.h"
#include "support/qt_app.h"
#include "support/scripted_ask.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/vault_file.h"
#include "ui/import_dialog.h"
#include "ui/main_window.h"

namespace {

using C = app::main_window::TMainCommand;

class MainWindowImport : public testing::Test {
protected:
  void SetUp() override {
    testing_support::EnsureApp();
    files = testing_support::ProgramFilesIn(tmp.Path());
    path = tmp.File("vault.ack");
    tw::TAccountList list;
    auto a = std::make_unique<tw::TAccount>(0.0);
    a->Name = "Mail";
    list.Add(std::move(a));
    ASSERT_TRUE(testing_support::WriteEncryptedFile(path, "open sesame", list, ask));
  }

  std::unique_ptr<ui::TForm_Main> Window() {
    auto window = std::make_unique<ui::TForm_Main>(
        files, &ask, nullptr, ui::TMainWindowServices{.FileDialogs = &dialogs, .Prompt = &prompt});
    window->Options().Options.SortOrder = 0;
    window->Options().Options.AutoSave = false;
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  testing_support::TempDir tmp;
  app::configuration::ProgramFiles files;
  std::string path;
  testing_support::ScriptedAsk ask;
  testing_support::ScriptedFileDialogs dialogs;
  testing_support::ScriptedPrompt prompt;
};

TEST_F(MainWindowImport, TheMenuOffersImportOnceAFileIsOpen) {
  auto w = Window();
  QAction* import = w->Action(C::Import);
  EXPECT_TRUE(import->isVisible());
  EXPECT_EQ(import->text(), "I&mport...");
  EXPECT_FALSE(import->isEnabled());
  dialogs.openAnswers = {path};
  prompt.Answer("open sesame");
  w->Action(C::Open)->trigger();
  EXPECT_TRUE(import->isEnabled());
}

TEST_F(MainWindowImport, ImportsARecognisedExportIntoTheOpenFile) {
  const std::string csv = tmp.File("passwords.csv");
  std::filesystem::copy_file(std::string(TALLOWIN_TEST_DATA) + "/import/firefox.csv", csv);
  auto w = Window();
  dialogs.openAnswers = {path};
  prompt.Answer("open sesame");
  w->Action(C::Open)->trigger();
  ASSERT_EQ(w->AccountView()->count(), 1);

  bool trayMenuOff = false;
  QString recognised;
  testing_support::WhenShown([&] {
    auto* form = qobject_cast<ui::TForm_Import*>(testing_support::ShownWindow("Form_Import"));
    ASSERT_TRUE(form);
    trayMenuOff = !w->findChild<QMenu*>("TrayMenu")->isEnabled();
    form->SourceField()->setText(QString::fromStdString(csv));
    QTest::mouseClick(form->LoadTestButton(), Qt::LeftButton);
    recognised = form->RecognisedLabel()->text();
    QTest::mouseClick(form->FinishButton(), Qt::LeftButton);
    QTest::mouseClick(form->CancelButton(), Qt::LeftButton); // "Close" by now
    if (form->isVisible()) form->reject();
  });
  w->Action(C::Import)->trigger();

  EXPECT_TRUE(trayMenuOff);
  EXPECT_TRUE(w->findChild<QMenu*>("TrayMenu")->isEnabled());
  EXPECT_EQ(recognised, "Recognised: Firefox export");
  ASSERT_FALSE(ask.shown.empty());
  EXPECT_EQ(ask.shown.back().text, "Successfully extracted 2 accounts, of which 2 have been "
                                   "imported. 0 accounts were rejected.");
  EXPECT_EQ(w->AccountView()->count(), 3);
  EXPECT_EQ(w->AccountView()->currentIndex(), 0);
  EXPECT_EQ(w->StatusPanel(2)->text(), " MOD");
}

} // namespace
