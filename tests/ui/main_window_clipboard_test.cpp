// The real main window, offscreen, with the desktop clipboard: a copy command puts the marked text
// there and the window's tick clears it again, the fields' double-click and copy key go through the
// same protected copy, and closing the window empties a copy it still holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "core/category_table.h"
#include "passfile/passfile_io.h"
#include "platform/qt_clipboard.h"
#include "support/app_fakes.h"
#include "support/qt_app.h"
#include "support/scripted_ask.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/vault_file.h"
#include "ui/main_window.h"

namespace {

using C = app::main_window::TMainCommand;

class MainWindowClipboard : public testing::Test {
protected:
  void SetUp() override {
    testing_support::EnsureApp();
    QGuiApplication::clipboard()->clear();
    const auto dir = tmp.Path();
    files = testing_support::ProgramFilesIn(dir);
    path = (dir / "vault.ack").string();
    auto list = std::make_unique<tw::TAccountList>();
    auto a = std::make_unique<tw::TAccount>(0.0);
    a->Name = "Mail";
    a->Username = "mail-user";
    a->Passphrase = "pw of Mail";
    list->Add(std::move(a));
    ASSERT_TRUE(testing_support::WriteEncryptedFile(path, "open sesame", *list, ask));

    window = std::make_unique<ui::TForm_Main>(
        files, &ask, nullptr, ui::TMainWindowServices{.FileDialogs = &dialogs, .Prompt = &prompt});
    app::configuration::TTallowinOptions& o = window->Options().Options;
    o.AutoClearClipboard = true;
    o.AutoClearClipboardInt = 4;
    o.CopySetIgnoreFlag = true;
    o.ConfirmExit = false;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    dialogs.openAnswers = {path};
    prompt.Answer("open sesame");
    window->Action(C::Open)->trigger();
  }
  void TearDown() override { QGuiApplication::clipboard()->clear(); }

  static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
  static QByteArray Hint() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(platform::kPasswordHintMime) : QByteArray();
  }
  void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i)
      window->Idle().OnTickFirst();
  }
  QLineEdit* Field(const char* name) { return window->findChild<QLineEdit*>(name); }

  testing_support::TempDir tmp;
  app::configuration::ProgramFiles files;
  std::string path;
  testing_support::ScriptedAsk ask;
  testing_support::ScriptedFileDialogs dialogs;
  testing_support::ScriptedPrompt prompt;
  std::unique_ptr<ui::TForm_Main> window;
};

TEST_F(MainWindowClipboard, ACopiedPassphraseIsMarkedAndClearedByTheTick) {
  window->Action(C::CopyPassphrase)->trigger();
  EXPECT_EQ(ClipboardText(), "pw of Mail");
  EXPECT_EQ(Hint(), "secret");
  EXPECT_EQ(window->StatusPanel(4)->text(), " Information copied.");
  Tick(2);
  EXPECT_EQ(ClipboardText(), "pw of Mail");
  Tick(1);
  EXPECT_TRUE(ClipboardText().isEmpty());
  EXPECT_EQ(window->StatusPanel(4)->text(), " Clipboard cleared.");
}

TEST_F(MainWindowClipboard, AFieldsDoubleClickAndCopyKeyUseTheProtectedCopy) {
  window->Options().Options.CopyOnDblClick = true;
  QLineEdit* user = Field("Edit_Username");
  ASSERT_NE(user, nullptr);
  QTest::mouseDClick(user, Qt::LeftButton);
  EXPECT_EQ(ClipboardText(), "mail-user");
  EXPECT_EQ(Hint(), "secret");
  EXPECT_TRUE(window->Controller().ClipboardGuard()->OwnsClipboard());

  QGuiApplication::clipboard()->clear();
  user->setFocus();
  user->setSelection(0, 4);
  QTest::keySequence(user, QKeySequence::Copy);
  EXPECT_EQ(ClipboardText(), "mail");
  EXPECT_EQ(Hint(), "secret");
}

TEST_F(MainWindowClipboard, ClosingTheWindowEmptiesTheCopyItHolds) {
  window->Action(C::CopyAll)->trigger();
  EXPECT_TRUE(ClipboardText().startsWith("Account: Mail\r\nUsername: mail-user\r\n"));
  window->close();
  EXPECT_TRUE(ClipboardText().isEmpty());
}

// The fields hear events while QWidget's destructor runs, when they are line edits no more; the
// hooks must leave those alone (the sanitizer build reports a wrong cast).
TEST_F(MainWindowClipboard, DestroyingTheWindowWithAFocusedFieldLeavesTheHooksAlone) {
  QLineEdit* user = Field("Edit_Username");
  ASSERT_NE(user, nullptr);
  window->activateWindow();
  user->setFocus();
  QTest::mouseMove(user);
  window.reset();
}

} // namespace
