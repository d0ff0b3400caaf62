// What the six text fields of the main window's account panel do beyond showing text: their copy
// requests go through the protected copy, a double-click copies (or launches), and with Shift held
// their text can be dragged out.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>

#include "app/main_window/clipboard_guard.h"

class QLabel;
class QLineEdit;

namespace app::main_window {
class TMainController;
}

namespace ui {

class TAccountFieldHooks : public QObject {
public:
  // `messagePanel` is the status panel the drag hint goes to while it is empty; `showError`
  // reports a clipboard that cannot be written.
  TAccountFieldHooks(app::main_window::TMainController& controller, QLabel* messagePanel,
                     std::function<void(const std::string&)> showError, QObject* parent);
  void Install(QLineEdit* edit, app::main_window::TAccountField field);

  // The field's selected text, or its whole text when nothing is selected.
  static QString CopyTextOf(const QLineEdit* edit);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Copy(QLineEdit* edit);
  bool DoubleClick(QLineEdit* edit, app::main_window::TAccountField field);
  void MouseMoved(QLineEdit* edit, app::main_window::TAccountField field);
  void ContextMenu(QLineEdit* edit, const QPoint& globalPos);
  void Drag(QLineEdit* edit);

  app::main_window::TMainController& controller_;
  QLabel* messagePanel_;
  std::function<void(const std::string&)> showError_;
  std::map<QObject*, app::main_window::TAccountField> fields_;
  // The release that ends a copying double-click: the field would put its selection, the copied
  // text, on the X11 primary selection, where nothing clears it.
  QObject* swallowRelease_ = nullptr;
};

} // namespace ui
