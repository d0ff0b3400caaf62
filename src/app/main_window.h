// The main window of the desktop program.
#pragma once

#include <QMainWindow>

namespace app {

class TForm_Main : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm_Main(QWidget* parent = nullptr);
};

} // namespace app
