// The expired accounts dialog's widgets: a heading, the list, the remove button and Cancel.
#include "ui/expired_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

using Texts = app::main_window::TExpiredDialogTexts;

TForm_Expired::TForm_Expired(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Expired");
  setWindowTitle(Texts::kCaption);
  setAccessibleName(windowTitle());
  auto* heading = new QLabel(Texts::kHeading, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* text = new QLabel(Texts::kText, this);
  lines_ = new QListWidget(this);
  lines_->setObjectName("List_Expired");
  lines_->setAccessibleName("Expired accounts");
  text->setBuddy(lines_);

  auto* buttons = new QDialogButtonBox(this);
  remove_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  remove_->setObjectName("Button_Remove");
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setText(Texts::kCancel);
  cancel->setAccessibleName(Texts::kCancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addWidget(lines_);
  layout->addWidget(buttons);
  resize(400, 300);
}

bool TForm_Expired::Run(const std::vector<std::string>& lines) {
  lines_->clear();
  for (const std::string& line : lines)
    lines_->addItem(QString::fromStdString(line));
  const QString caption =
      QString::fromStdString(Texts::RemoveCaption(static_cast<int>(lines.size())));
  remove_->setText(caption);
  remove_->setAccessibleName(QString(caption).remove('&'));
  remove_->setFocus();
  return exec() == QDialog::Accepted;
}

} // namespace ui
