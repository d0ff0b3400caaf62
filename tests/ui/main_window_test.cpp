// The main window opens with its caption.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "support/qt_app.h"
#include "ui/main_window.h"

TEST(MainWindow, ShowsTheProgramCaption) {
  testing_support::EnsureApp();
  ui::TForm_Main window;
  window.show();
  // What a user sees: a window on the screen, of a usable size, whose title bar names the program.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_EQ(window.windowHandle()->title(), QString("Tallowin 1.1"));
  const QPixmap shown = window.grab();
  EXPECT_GE(shown.width(), 200);
  EXPECT_GE(shown.height(), 150);
}
