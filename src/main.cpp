// Entry point of the desktop program.
#include <QApplication>

#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tallowin");
  app::TForm_Main window;
  window.show();
  return application.exec();
}
