// The main window of the desktop program.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/options_store.h"
#include "lx/ask.h"

namespace ui {

class TForm_Main : public QMainWindow {
  Q_OBJECT
public:
  // Options in memory only: nothing is read or written.
  explicit TForm_Main(QWidget* parent = nullptr);
  // Reads the options from the files at creation and writes them back whenever the window is
  // asked to close. Messages go to `ask`, or to message boxes when it is null.
  explicit TForm_Main(app::ProgramFiles files, lx::IAsk* ask = nullptr, QWidget* parent = nullptr);
  ~TForm_Main() override;

  app::OptionsStore& Options() { return *options_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  TForm_Main(std::unique_ptr<app::OptionsStore> options, lx::IAsk* ask, QWidget* parent);
  void ShowError(const std::string& text);

  std::unique_ptr<app::OptionsStore> options_;
  std::unique_ptr<lx::IAsk> ownAsk_;
  lx::IAsk* ask_;
};

} // namespace ui
