// The merge-action dialog's widgets over its controller.
#include "ui/merge_action_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

QLabel* Label(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAccessibleName(label->text());
  return label;
}

} // namespace

TMergeActionDialog::TMergeActionDialog(QWidget* parent) : QDialog(parent) {
  using Controller = app::documents::TMergeActionDialogController;
  setWindowTitle(QString::fromUtf8(Controller::kCaption));
  setAccessibleName(windowTitle());

  auto* heading = Label(Controller::kHeading, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* subHeading = Label(Controller::kSubHeading, this);
  auto* line1 = Label(Controller::kTextLine1, this);
  auto* line2 = Label(Controller::kTextLine2, this);

  actions_ = new QComboBox(this);
  actions_->setAccessibleName("Merge action");
  for (const auto& caption : Controller::ActionCaptions())
    actions_->addItem(QString::fromUtf8(caption));
  actions_->setCurrentIndex(controller_.Selected());
  connect(actions_, &QComboBox::currentIndexChanged, this,
          [this](int index) { controller_.Select(index); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(subHeading);
  layout->addSpacing(8);
  layout->addWidget(line1);
  layout->addWidget(line2);
  layout->addWidget(actions_);
  layout->addWidget(buttons);
  actions_->setFocus();
}

std::optional<app::documents::TMergeAction> TMergeActionDialog::Run() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return controller_.Action();
}

void TMergeActionDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape &&
      !app::documents::TMergeActionDialogController::EscapeCancels(actions_->view()->isVisible())) {
    actions_->hidePopup();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace ui
