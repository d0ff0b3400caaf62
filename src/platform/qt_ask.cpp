// Modal message boxes with the kind's icon and the requested buttons.
#include "platform/qt_ask.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace platform {

QString MessageBoxText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

lx::MsgAnswer QtAsk::Present(const std::string& text, const std::string& caption, lx::MsgKind kind,
                             lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer) {
  return Run(text, caption, kind, buttons, defaultAnswer, nullptr);
}

lx::MsgAnswer QtAsk::PresentChoice(const std::string& text, const std::string& caption,
                                   lx::MsgKind kind, const lx::ButtonCaptions& captions,
                                   lx::MsgAnswer defaultAnswer) {
  return Run(text, caption, kind, lx::MsgButtons::YesNoCancel, defaultAnswer, &captions);
}

lx::MsgAnswer QtAsk::Run(const std::string& text, const std::string& caption, lx::MsgKind kind,
                         lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer,
                         const lx::ButtonCaptions* captions) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (kind) {
  case lx::MsgKind::Warning: icon = QMessageBox::Warning; break;
  case lx::MsgKind::Error: icon = QMessageBox::Critical; break;
  case lx::MsgKind::Information: icon = QMessageBox::Information; break;
  case lx::MsgKind::Confirmation: icon = QMessageBox::Question; break;
  }
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
  case lx::MsgButtons::Ok: break;
  case lx::MsgButtons::OkCancel:
    set = QMessageBox::Ok | QMessageBox::Cancel;
    escape = QMessageBox::Cancel;
    break;
  case lx::MsgButtons::YesNo:
    set = QMessageBox::Yes | QMessageBox::No;
    escape = QMessageBox::No;
    break;
  case lx::MsgButtons::YesNoCancel:
    set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    escape = QMessageBox::Cancel;
    break;
  }
  QMessageBox box(icon, QString::fromStdString(caption), MessageBoxText(text), set, parent_);
  // Names and paths in messages come from files: never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(escape);
  if (captions) {
    box.button(QMessageBox::Yes)->setText(QString::fromStdString(captions->Yes));
    box.button(QMessageBox::No)->setText(QString::fromStdString(captions->No));
    box.button(QMessageBox::Cancel)->setText(QString::fromStdString(captions->Cancel));
  }
  switch (defaultAnswer) {
  case lx::MsgAnswer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
  case lx::MsgAnswer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
  case lx::MsgAnswer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
  case lx::MsgAnswer::No: box.setDefaultButton(QMessageBox::No); break;
  }
  switch (box.exec()) {
  case QMessageBox::Yes: return lx::MsgAnswer::Yes;
  case QMessageBox::No: return lx::MsgAnswer::No;
  case QMessageBox::Cancel: return lx::MsgAnswer::Cancel;
  default: return buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Ok;
  }
}

} // namespace platform
