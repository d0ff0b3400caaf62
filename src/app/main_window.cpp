// The main window: caption and the frame that later commands fill.
#include "app/main_window.h"

#include "lx/version.h"

namespace app {

TForm_Main::TForm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Form_Main");
  setWindowTitle(QString::fromLatin1(lx::kVersionText));
  resize(420, 320);
}

} // namespace app
