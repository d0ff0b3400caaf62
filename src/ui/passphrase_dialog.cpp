// The passphrase prompt's widgets; its rules are in the controller.
#include "ui/passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt_wait.h"
#include "ui/secret_field.h"

namespace ui {
namespace {
QString Text(const char* text) { return QString::fromUtf8(text); }
// "&Passphrase:" read aloud as "Passphrase".
QString AccessibleText(const char* label) { return Text(label).remove('&').remove(':').trimmed(); }
} // namespace

TForm_PassPrompt::TForm_PassPrompt(app::forms::TPassphrasePromptController& controller,
                                   QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName("Form_PassPrompt");
  setWindowTitle(Text(app::forms::kPromptCaption));
  setModal(true);

  auto* title = new QLabel(Text(app::forms::kPromptTitle), this);
  title->setObjectName("TitleLabel");
  title->setAccessibleName(Text(app::forms::kPromptTitle));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);

  auto* group = new QGroupBox(Text(app::forms::kPromptGroup), this);
  group->setObjectName("PromptGroup");
  group->setAccessibleName(Text(app::forms::kPromptGroup).trimmed());
  auto* fileLabel = new QLabel(Text(app::forms::kPromptFileLabel), group);
  fileEdit_ = new QLineEdit(group);
  fileEdit_->setObjectName("FileEdit");
  fileEdit_->setReadOnly(true);
  fileEdit_->setAccessibleName(AccessibleText(app::forms::kPromptFileLabel));
  fileLabel->setBuddy(fileEdit_);

  auto* passphraseLabel = new QLabel(Text(app::forms::kPromptPassphraseLabel), group);
  passphraseEdit_ = new QLineEdit(group);
  passphraseEdit_->setObjectName("PassphraseEdit");
  passphraseEdit_->setEchoMode(QLineEdit::Password);
  passphraseEdit_->setAccessibleName(AccessibleText(app::forms::kPromptPassphraseLabel));
  passphraseEdit_->installEventFilter(this);
  passphraseLabel->setBuddy(passphraseEdit_);

  timeLeftLabel_ = new QLabel(Text(app::forms::kPromptTimeLeftLabel), group);
  timeLeftLabel_->setObjectName("TimeLeftLabel");
  timeLeftValue_ = new QLabel(group);
  timeLeftValue_->setObjectName("TimeLeftValue");
  timeLeftValue_->setAccessibleName("Time left");
  normalPalette_ = timeLeftValue_->palette();

  auto* grid = new QGridLayout(group);
  grid->addWidget(fileLabel, 0, 0);
  grid->addWidget(fileEdit_, 0, 1, 1, 2);
  grid->addWidget(passphraseLabel, 1, 0);
  grid->addWidget(passphraseEdit_, 1, 1, 1, 2);
  grid->addWidget(timeLeftLabel_, 2, 0);
  grid->addWidget(timeLeftValue_, 2, 1);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("OkButton");
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName("CancelButton");
  cancel->setAccessibleName("Cancel");
  connect(ok, &QPushButton::clicked, this, [this] {
    if (controller_.OkPressed()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(group);
  layout->addWidget(buttons);
  passphraseEdit_->setFocus();
  resize(420, sizeHint().height());
}

void TForm_PassPrompt::SetFileName(const std::string& fileName) {
  fileEdit_->setText(QString::fromStdString(fileName));
}

void TForm_PassPrompt::ShowCountdown(bool visible) {
  timeLeftLabel_->setVisible(visible);
  timeLeftValue_->setVisible(visible);
}

void TForm_PassPrompt::SetTimeLeft(const std::string& seconds, bool warning) {
  timeLeftValue_->setText(QString::fromStdString(seconds));
  QPalette palette = normalPalette_;
  if (warning) palette.setColor(QPalette::WindowText, Qt::red);
  timeLeftValue_->setPalette(palette);
}

std::optional<lx::AnsiString> TForm_PassPrompt::Passphrase() const {
  return ReadSecret(*passphraseEdit_);
}

void TForm_PassPrompt::OverwritePassphrase(
    const std::function<lx::AnsiString(std::size_t)>& filler) {
  OverwriteSecret(*passphraseEdit_, filler);
}

bool TForm_PassPrompt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == passphraseEdit_ && event->type() == QEvent::KeyPress) controller_.KeyPressed();
  return QDialog::eventFilter(watched, event);
}

QtPassphrasePrompt::QtPassphrasePrompt(const app::configuration::TTallowinOptions& options,
                                       lx::IAsk& ask, lx::IRandom& random, QWidget* parent)
    : controller_(options, ticker_, ask, random, platform::WaitHandlingEvents,
                  [parent](app::forms::TPassphrasePromptController& c) {
                    return std::make_unique<TForm_PassPrompt>(c, parent);
                  }) {}

} // namespace ui
