// Entry point of the desktop program.
#include <QApplication>

#include "app/main_window.h"
#include "lx/regional.h"
#include "platform/locale_settings.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tallowin");
  lx::SetRegional(platform::ReadSystemRegionalSettings());
  app::TForm_Main window;
  window.show();
  return application.exec();
}
