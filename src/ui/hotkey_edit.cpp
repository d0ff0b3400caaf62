// The hotkey capture field.
#include "ui/hotkey_edit.h"

#include <QKeyEvent>

#include "platform/virtual_keys.h"

namespace ui {

namespace {

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

QString ModifierText(Qt::KeyboardModifiers m) {
  QString text;
  if (m & Qt::ShiftModifier) text += "Shift+";
  if (m & Qt::ControlModifier) text += "Ctrl+";
  if (m & Qt::AltModifier) text += "Alt+";
  return text;
}

} // namespace

THotkeyEdit::THotkeyEdit(QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText("None");
  setContextMenuPolicy(Qt::NoContextMenu);
  ShowShortCut();
}

void THotkeyEdit::SetShortCut(lx::TShortCut shortcut) {
  shortcut_ = shortcut;
  ShowShortCut();
}

void THotkeyEdit::ShowShortCut() { setText(QString::fromStdString(lx::ShortCutToText(shortcut_))); }

bool THotkeyEdit::event(QEvent* e) {
  // The field takes every combination first, the dialog's mnemonics included; Tab and Escape
  // alone still move the focus and close the dialog.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ||
                       k->modifiers() == Qt::ShiftModifier;
    if (!(plain &&
          (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab))) {
      e->accept();
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(k);
      return true;
    }
  }
  return QLineEdit::event(e);
}

void THotkeyEdit::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  const bool noModifier = (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (noModifier && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Escape)) {
    e->ignore();
    return;
  }
  e->accept();
  if (IsModifierKey(e->key())) {
    setText(ModifierText(m));
    return;
  }
  // Backspace or Delete alone empties the field.
  lx::TShortCut next = 0;
  if (!(noModifier && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)))
    next = platform::ShortCutOfKeyPress(e->key(), m);
  if (next == 0 && !noModifier) {
    ShowShortCut();
    return;
  }
  shortcut_ = next;
  ShowShortCut();
  emit ShortCutChanged(shortcut_);
}

void THotkeyEdit::keyReleaseEvent(QKeyEvent* e) {
  // Modifiers let go without a key: the field shows the stored combination again.
  if (IsModifierKey(e->key())) ShowShortCut();
  e->accept();
}

} // namespace ui
