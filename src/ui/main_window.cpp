// The main window: caption, the options it owns, and the frame that later commands fill.
#include "ui/main_window.h"

#include <QCloseEvent>

#include "lx/error.h"
#include "lx/version.h"
#include "platform/qt_ask.h"
#include "platform/xdg_apps.h"

namespace ui {

TForm_Main::TForm_Main(QWidget* parent)
    : TForm_Main(std::make_unique<app::OptionsStore>(app::ProgramFiles{}, std::string()), nullptr,
                 parent) {}

TForm_Main::TForm_Main(app::ProgramFiles files, lx::IAsk* ask, QWidget* parent)
    : TForm_Main(std::make_unique<app::OptionsStore>(std::move(files),
                                                     platform::ProgramForExtension(".html", true)),
                 ask, parent) {}

TForm_Main::TForm_Main(std::unique_ptr<app::OptionsStore> options, lx::IAsk* ask, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), ask_(ask) {
  if (!ask_) {
    ownAsk_ = std::make_unique<platform::QtAsk>(this);
    ask_ = ownAsk_.get();
  }
  setObjectName("Form_Main");
  setWindowTitle(QString::fromLatin1(lx::kVersionText));
  resize(420, 320);
  if (!options_->LoadError().empty()) ShowError(options_->LoadError());
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::ShowError(const std::string& text) {
  ask_->Show(text, lx::StandardCaption(lx::MsgKind::Error), lx::MsgKind::Error, lx::MsgButtons::Ok);
}

void TForm_Main::closeEvent(QCloseEvent* event) {
  try {
    options_->Save();
  } catch (const lx::Error& e) {
    ShowError(e.what());
  }
  QMainWindow::closeEvent(event);
}

} // namespace ui
