// Reporting and taking a dialog's kept screen position.
#include "ui/dialog_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

std::pair<int, int> DialogPosition(const QWidget& dialog) {
  return {dialog.geometry().x(), dialog.geometry().y()};
}

void MoveDialogTo(QWidget& dialog, int left, int top) {
  if (QGuiApplication::screenAt(QPoint(left, top))) dialog.move(left, top);
}

} // namespace ui
