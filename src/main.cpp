// Entry point of the desktop program.
#include <QApplication>

#include "ui/main_window.h"
#include "app/program_files.h"
#include "core/text_compare.h"
#include "lx/process_hardening.h"
#include "lx/regional.h"
#include "platform/locale_settings.h"
#include "platform/text_collation.h"

int main(int argc, char** argv) {
  lx::HardenProcess();
  QApplication application(argc, argv);
  QApplication::setApplicationName("tallowin");
  lx::SetRegional(platform::ReadSystemRegionalSettings());
  tw::InstallTextComparer(platform::LocaleTextComparer(), platform::LocaleTextRanker());
  ui::TForm_Main window(app::LocateProgramFiles(std::vector<std::string>(argv + 1, argv + argc)));
  window.show();
  return application.exec();
}
