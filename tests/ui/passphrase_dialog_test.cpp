// The real passphrase prompt: its texts, the countdown on the tick seam, Escape, and how the
// field is overwritten.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lx/random_source.h"
#include "support/app_fakes.h"
#include "support/modal_dialogs.h"
#include "support/qt_app.h"
#include "support/scripted_ask.h"
#include "ui/passphrase_dialog.h"
#include "ui/secret_field.h"

namespace {

using testing_support::ShownWindow;
using testing_support::WhenShown;

class PassphraseDialog : public testing::Test {
protected:
  PassphraseDialog() { testing_support::EnsureApp(); }
  app::configuration::TTallowinOptions options;
  testing_support::ManualTicker ticker;
  testing_support::ScriptedAsk ask;
  lx::TStdRandom random{5};
  app::forms::TPassphrasePromptController prompt{options,
                                                 ticker,
                                                 ask,
                                                 random,
                                                 [](std::chrono::milliseconds) {},
                                                 [](app::forms::TPassphrasePromptController& c) {
                                                   return std::make_unique<ui::TForm_PassPrompt>(c);
                                                 }};
};

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

TEST_F(PassphraseDialog, ShowsItsTextsAndTypingRestartsTheCountdown) {
  options.PasswordTimeout = 12;
  bool checked = false;
  WhenShown([&] {
    QWidget* dialog = ShownWindow("Form_PassPrompt");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "File Password");
    EXPECT_EQ(dialog->findChild<QLabel*>("TitleLabel")->text(), "File access password");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("PromptGroup")->title(),
              " Enter access passphrase for the file you wish to open: ");
    auto* file = dialog->findChild<QLineEdit*>("FileEdit");
    EXPECT_EQ(file->text(), "/home/u/Café.ack");
    EXPECT_TRUE(file->isReadOnly());
    auto* edit = dialog->findChild<QLineEdit*>("PassphraseEdit");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->accessibleName(), "Passphrase");
    EXPECT_EQ(dialog->findChild<QLabel*>("TimeLeftLabel")->text(), "Time left : ");
    auto* left = dialog->findChild<QLabel*>("TimeLeftValue");
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->text(), "12");
    const QColor normal = TextColour(left);

    ticker.Tick(3);
    EXPECT_EQ(left->text(), "9");
    EXPECT_EQ(TextColour(left), QColor(Qt::red));
    QTest::keyClicks(edit, "S");
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
    QTest::keyClicks(edit, "same");
    EXPECT_EQ(left->text(), "12");
    EXPECT_EQ(TextColour(left), normal);
    checked = true;
    QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
  });
  EXPECT_EQ(prompt.AskPassphrase("/home/u/Café.ack"), "S\xE9same"); // Windows-1252 bytes
  EXPECT_TRUE(checked);
  EXPECT_EQ(ShownWindow("Form_PassPrompt"), nullptr);
}

TEST_F(PassphraseDialog, EscapeAndTheEndOfTheCountdownCancel) {
  WhenShown([&] {
    QWidget* dialog = ShownWindow("Form_PassPrompt");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QLabel*>("TimeLeftValue")->isVisible()); // no time-out set
    QTest::keyClicks(dialog->findChild<QLineEdit*>("PassphraseEdit"), "typed");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(prompt.AskPassphrase("pw.ack"), "");

  options.PasswordTimeout = 2;
  WhenShown([&] { ticker.Tick(2); });
  EXPECT_EQ(prompt.AskPassphrase("pw.ack"), "");
  EXPECT_EQ(ShownWindow("Form_PassPrompt"), nullptr);
}

TEST(SecretField, OverwritingLeavesNothingToUndoBackToThePassphrase) {
  testing_support::EnsureApp();
  // Normal echo is the new-file dialog's passphrase shown in clear.
  for (auto mode : {QLineEdit::Password, QLineEdit::Normal}) {
    SCOPED_TRACE(mode);
    QLineEdit edit;
    edit.setEchoMode(mode);
    QTest::keyClicks(&edit, "hunter2");
    EXPECT_EQ(ui::ReadSecret(edit), "hunter2");
    ui::OverwriteSecret(edit,
                        [](std::size_t length) { return lx::AnsiString(length + 3, '\xE9'); });
    EXPECT_EQ(edit.text(), QString(10, QChar(0xE9)));
    for (int i = 0; i < 8; ++i)
      edit.undo();
    EXPECT_FALSE(edit.text().contains("hunter"));
    EXPECT_FALSE(edit.text().contains("h"));
  }

  QLineEdit edit;
  edit.setText(QString::fromUtf8("\u20AC\u4E2D")); // the euro is Windows-1252, the other not
  EXPECT_FALSE(ui::ReadSecret(edit));
  edit.setText(QString::fromUtf8("\u20AC"));
  EXPECT_EQ(ui::ReadSecret(edit), "\x80");
}

} // namespace
