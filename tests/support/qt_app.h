// One QApplication for the GUI tests of a test program.
#pragma once

#include <QApplication>

namespace testing_support {

inline QApplication& EnsureApp() {
  static int argc = 1;
  static char name[] = "tallowin-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

} // namespace testing_support
