// A field that captures a key combination as the user presses it and keeps it as a stored
// shortcut number, shown as shortcut text ("Shift+Ctrl+F6").
#pragma once

#include <QLineEdit>

#include "lx/shortcut_text.h"

namespace ui {

class THotkeyEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit THotkeyEdit(QWidget* parent = nullptr);

  lx::TShortCut ShortCut() const { return shortcut_; }
  void SetShortCut(lx::TShortCut shortcut);

signals:
  // The user pressed a new combination, or cleared the field.
  void ShortCutChanged(lx::TShortCut shortcut);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void ShowShortCut();

  lx::TShortCut shortcut_ = 0;
};

} // namespace ui
