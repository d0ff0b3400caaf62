// The main window opens with its caption.
#include <gtest/gtest.h>

#include "ui/main_window.h"
#include "support/qt_app.h"

TEST(MainWindow, ShowsTheProgramCaption) {
  testing_support::EnsureApp();
  ui::TForm_Main window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QString("Tallowin 1.1"));
  EXPECT_TRUE(window.isVisible());
}
