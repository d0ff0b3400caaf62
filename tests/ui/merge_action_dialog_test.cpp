// The merge-action dialog as a user meets it: its texts, its choice, OK, Cancel and Escape.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/qt_app.h"
#include "ui/merge_action_dialog.h"

namespace {

// Runs `step` once the dialog is showing, then Run() returns what the user chose.
std::optional<app::documents::TMergeAction> RunWith(ui::TMergeActionDialog& dialog,
                                                    std::function<void()> step) {
  QTimer::singleShot(0, &dialog, [&dialog, step] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    step();
    if (dialog.isVisible()) dialog.reject(); // a step that closes nothing fails below
  });
  return dialog.Run();
}

QPushButton* Button(ui::TMergeActionDialog& dialog, const QString& text) {
  for (auto* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

} // namespace

TEST(MergeActionDialog, ShowsItsTextsAndNamesEveryControl) {
  testing_support::EnsureApp();
  ui::TMergeActionDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QString("Merge "));
  QStringList labels;
  for (auto* label : dialog.findChildren<QLabel*>())
    labels << label->text();
  EXPECT_EQ(labels,
            (QStringList{"Merge", "Choose merge action for duplicate accounts",
                         "If the file which is being merged contains an account by the same",
                         "name as an account in the file that is currently open, then:"}));
  QComboBox* box = dialog.ActionBox();
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"Skip duplicate account", "Replace existing account",
                                "Fill blanks in existing account", "Rename duplicate account"}));
  EXPECT_EQ(box->currentText(), "Skip duplicate account");
  ASSERT_TRUE(Button(dialog, "OK") && Button(dialog, "Cancel"));
  EXPECT_FALSE(dialog.accessibleName().isEmpty());
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
  }
}

TEST(MergeActionDialog, OkGivesTheChosenActionCancelAndEscapeGiveNone) {
  testing_support::EnsureApp();
  {
    ui::TMergeActionDialog dialog;
    auto chosen = RunWith(dialog, [&] {
      QTest::keyClick(dialog.ActionBox(), Qt::Key_Down); // to "Replace existing account"
      QTest::keyClick(dialog.ActionBox(), Qt::Key_Down);
      QTest::keyClick(dialog.ActionBox(), Qt::Key_Down);
      QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, app::documents::TMergeAction::Rename);
  }
  {
    ui::TMergeActionDialog dialog;
    auto chosen = RunWith(dialog, [&] {
      QTest::keyClick(dialog.ActionBox(), Qt::Key_Down);
      QTest::mouseClick(Button(dialog, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, std::nullopt);
  }
  {
    // Escape while the box is dropped down closes only the box; the next Escape the dialog.
    ui::TMergeActionDialog dialog;
    bool openAfterFirstEscape = false;
    auto chosen = RunWith(dialog, [&] {
      dialog.ActionBox()->showPopup();
      QWidget* popup = dialog.ActionBox()->view();
      ASSERT_TRUE(popup->isVisible());
      QTest::keyClick(popup, Qt::Key_Escape);
      openAfterFirstEscape = dialog.isVisible() && !popup->isVisible();
      QTest::keyClick(dialog.ActionBox(), Qt::Key_Escape);
      if (!dialog.isVisible()) return;
      ADD_FAILURE() << "the second Escape left the dialog open";
    });
    EXPECT_TRUE(openAfterFirstEscape);
    EXPECT_EQ(chosen, std::nullopt);
  }
}
