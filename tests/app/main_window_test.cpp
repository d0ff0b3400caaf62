// The main window opens with its caption.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "support/qt_app.h"

TEST(MainWindow, ShowsTheProgramCaption) {
  testing_support::EnsureApp();
  app::TForm_Main window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QString("Tallowin 1.1"));
  EXPECT_TRUE(window.isVisible());
}
