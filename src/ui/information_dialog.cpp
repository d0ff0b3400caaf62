// The file information dialog's widgets: the rows in the groups "General" and "Extra".
#include "ui/information_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "ui/value_label.h"

namespace ui {
namespace {

QString Name(const char* label) {
  QString s = QString::fromUtf8(label);
  if (s.endsWith(':')) s.chop(1);
  return s;
}

// Texts a user may want to copy are read-only fields; the others are labels.
bool IsField(const char* label) {
  const QString s = QString::fromUtf8(label);
  return s == "File:" || s == "Folder:" || s == "Comment:";
}

} // namespace

TForm_Information::TForm_Information(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Information");
  setWindowTitle("Information");
  setAccessibleName(windowTitle());
  auto* heading = new QLabel("File Information", this);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  heading->setFont(bold);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout_ = new QVBoxLayout(this);
  layout_->addWidget(heading);
  layout_->addWidget(buttons);
  setMinimumWidth(420);
}

void TForm_Information::Show(const std::vector<app::main_window::TInformationRow>& rows) {
  delete rows_;
  rows_ = new QWidget(this);
  auto* rowsLayout = new QVBoxLayout(rows_);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  std::map<app::main_window::TInformationGroup, QFormLayout*> groups;
  for (auto [group, title] : {std::pair{app::main_window::TInformationGroup::General, "General"},
                              std::pair{app::main_window::TInformationGroup::Extra, "Extra"}}) {
    auto* box = new QGroupBox(title, rows_);
    box->setAccessibleName(title);
    groups[group] = new QFormLayout(box);
    rowsLayout->addWidget(box);
  }
  for (const app::main_window::TInformationRow& row : rows) {
    const QString value = QString::fromStdString(row.Value);
    QWidget* shown;
    if (IsField(row.Label)) {
      auto* edit = new QLineEdit(value, rows_);
      edit->setReadOnly(true);
      edit->setCursorPosition(0);
      edit->setAccessibleName(Name(row.Label));
      shown = edit;
    } else {
      auto* label = new QLabel(rows_);
      MakeValueLabel(label, Name(row.Label));
      SetValueText(label, value);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      if (row.Alert) {
        label->setStyleSheet("QLabel { color: white; background-color: red; font-weight: bold; "
                             "padding: 1px 4px; }");
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
      }
      shown = label;
    }
    shown->setObjectName(Name(row.Label));
    groups[row.Group]->addRow(QString::fromUtf8(row.Label), shown);
  }
  layout_->insertWidget(1, rows_);
  adjustSize();
  exec();
}

QWidget* TForm_Information::Value(const char* label) const {
  return rows_ ? rows_->findChild<QWidget*>(Name(label)) : nullptr;
}

} // namespace ui
