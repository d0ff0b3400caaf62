// The file-encryption wizard's widgets; its rules are in the controller.
#include "ui/file_crypt_wizard.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "passfile/cipher.h"
#include "platform/qt_ask.h"
#include "platform/qt_crypt_runner.h"
#include "platform/qt_file_dialogs.h"
#include "ui/secret_field.h"

namespace ui {

namespace {

using app::wizards::TCryptControl;

QString Text(const char* text) { return QString::fromUtf8(text); }
QString AccessibleText(const char* label) {
  return Text(label).remove('&').remove(':').remove('<').remove('>').trimmed();
}
// The bar counts in thousandths, so that files beyond the range of an int fit.
constexpr int kProgressSteps = 1000;

} // namespace

TForm_FileCrypt::TForm_FileCrypt(app::wizards::TFileCryptWizard& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName("Form_FileCrypt");
  setModal(true);

  auto* headingPanel = new QFrame(this);
  headingPanel->setObjectName("HeadingPanel");
  headingPanel->setFrameShape(QFrame::StyledPanel);
  headingPanel->setAutoFillBackground(true);
  headingPanel->setBackgroundRole(QPalette::Base);
  title_ = new QLabel(headingPanel);
  title_->setObjectName("TitleLabel");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  heading_ = new QLabel(headingPanel);
  heading_->setObjectName("HeadingLabel");
  auto* headingLayout = new QVBoxLayout(headingPanel);
  headingLayout->addWidget(title_);
  headingLayout->addWidget(heading_);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Pages");

  // Page 0: welcome.
  auto* welcomePage = new QWidget(pages_);
  welcome_ = new QLabel(welcomePage);
  welcome_->setObjectName("WelcomeLabel");
  QFont large = bold;
  large.setPointSizeF(large.pointSizeF() * 1.4);
  welcome_->setFont(large);
  description_ = new QLabel(welcomePage);
  description_->setObjectName("DescriptionLabel");
  description_->setWordWrap(true);
  auto* welcomeLayout = new QVBoxLayout(welcomePage);
  welcomeLayout->addWidget(welcome_);
  welcomeLayout->addWidget(description_);
  welcomeLayout->addStretch();
  pages_->addWidget(welcomePage);

  auto addField = [this](QGridLayout* grid, int row, const char* label, QWidget* field,
                         const char* name, TCryptControl control) {
    auto* l = new QLabel(Text(label), field->parentWidget());
    l->setBuddy(field);
    field->setObjectName(name);
    field->setAccessibleName(AccessibleText(label));
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    controls_[control] = {field, l};
  };
  auto addBrowse = [this](QGridLayout* grid, int row, QWidget* page, const char* name,
                          const char* accessible, TCryptControl control) {
    auto* b = new QPushButton(Text("..."), page);
    b->setObjectName(name);
    b->setAccessibleName(Text(accessible));
    b->setAutoDefault(false);
    grid->addWidget(b, row, 2);
    controls_[control] = {b};
    return b;
  };

  // Page 1: the files.
  auto* filesPage = new QWidget(pages_);
  auto* filesGrid = new QGridLayout(filesPage);
  sourceEdit_ = new QLineEdit(filesPage);
  targetEdit_ = new QLineEdit(filesPage);
  addField(filesGrid, 0, app::wizards::kCryptSourceLabel, sourceEdit_, "SourceEdit",
           TCryptControl::Source);
  addField(filesGrid, 1, app::wizards::kCryptTargetLabel, targetEdit_, "TargetEdit",
           TCryptControl::Target);
  auto* browseSource = addBrowse(filesGrid, 0, filesPage, "SourceBrowseButton",
                                 "Browse for the input file", TCryptControl::SourceBrowse);
  auto* browseTarget = addBrowse(filesGrid, 1, filesPage, "TargetBrowseButton",
                                 "Browse for the output file", TCryptControl::TargetBrowse);
  filesGrid->setRowStretch(2, 1);
  filesGrid->setColumnStretch(1, 1);
  pages_->addWidget(filesPage);

  // Page 2: passphrase and algorithm.
  auto* settingsPage = new QWidget(pages_);
  auto* settingsGrid = new QGridLayout(settingsPage);
  passphraseEdit_ = new QLineEdit(settingsPage);
  verificationEdit_ = new QLineEdit(settingsPage);
  for (QLineEdit* e : {passphraseEdit_, verificationEdit_})
    e->setEchoMode(QLineEdit::Password);
  algorithm_ = new QComboBox(settingsPage);
  for (const char* name : tw::kAlgorithmNames)
    algorithm_->addItem(Text(name));
  addField(settingsGrid, 0, app::wizards::kCryptPassphraseLabel, passphraseEdit_, "PassphraseEdit",
           TCryptControl::Passphrase);
  addField(settingsGrid, 1, app::wizards::kCryptVerificationLabel, verificationEdit_,
           "VerificationEdit", TCryptControl::Verification);
  addField(settingsGrid, 2, app::wizards::kCryptAlgorithmLabel, algorithm_, "AlgorithmList",
           TCryptControl::Algorithm);
  settingsGrid->setRowStretch(3, 1);
  settingsGrid->setColumnStretch(1, 1);
  pages_->addWidget(settingsPage);

  // Page 3: the run.
  auto* workingPage = new QWidget(pages_);
  progress_ = new QProgressBar(workingPage);
  progress_->setObjectName("ProgressBar");
  progress_->setAccessibleName("Progress");
  progress_->setRange(0, kProgressSteps);
  auto* workingLayout = new QVBoxLayout(workingPage);
  workingLayout->addStretch();
  workingLayout->addWidget(progress_);
  workingLayout->addStretch();
  pages_->addWidget(workingPage);

  // Page 4: done.
  auto* finishPage = new QWidget(pages_);
  auto* finished = new QLabel(Text(app::wizards::kCryptFinishedText), finishPage);
  finished->setObjectName("FinishedLabel");
  finished->setAccessibleName(finished->text());
  finished->setWordWrap(true);
  auto* finishLayout = new QVBoxLayout(finishPage);
  finishLayout->addWidget(finished);
  finishLayout->addStretch();
  pages_->addWidget(finishPage);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto addButton = [&](const char* caption, const char* name, const char* accessible,
                       TCryptControl control) {
    auto* b = new QPushButton(Text(caption), this);
    b->setObjectName(name);
    b->setAccessibleName(Text(accessible));
    buttons->addWidget(b);
    controls_[control] = {b};
    return b;
  };
  auto* back = addButton(app::wizards::kCryptBackButton, "BackButton", "Back", TCryptControl::Back);
  auto* next = addButton(app::wizards::kCryptNextButton, "NextButton", "Next", TCryptControl::Next);
  auto* cancel =
      addButton(app::wizards::kCryptCancelButton, "CancelButton", "Cancel", TCryptControl::Cancel);
  auto* finish =
      addButton(app::wizards::kCryptFinishButton, "FinishButton", "Finish", TCryptControl::Finish);
  next->setDefault(true);
  finish->setDefault(true);
  controls_[TCryptControl::HeadingPanel] = {headingPanel};

  connect(back, &QPushButton::clicked, this, [this] { controller_.BackClicked(); });
  connect(next, &QPushButton::clicked, this, [this] { controller_.NextClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { controller_.CancelClicked(); });
  connect(finish, &QPushButton::clicked, this, [this] { controller_.FinishClicked(); });
  connect(browseSource, &QPushButton::clicked, this, [this] { controller_.BrowseSource(); });
  connect(browseTarget, &QPushButton::clicked, this, [this] { controller_.BrowseTarget(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingPanel);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);
  resize(520, 340);

  controller_.Attach(*this);
}

void TForm_FileCrypt::SetTexts(const std::string& caption, const std::string& welcome,
                               const std::string& description) {
  setWindowTitle(QString::fromStdString(caption));
  title_->setText(QString::fromStdString(caption));
  title_->setAccessibleName(title_->text());
  welcome_->setText(QString::fromStdString(welcome));
  welcome_->setAccessibleName(welcome_->text());
  description_->setText(QString::fromStdString(description));
  description_->setAccessibleName(description_->text());
}

void TForm_FileCrypt::ShowPage(tw::TCryptPage page, const std::string& heading) {
  pages_->setCurrentIndex(static_cast<int>(page));
  heading_->setText(QString::fromStdString(heading));
  heading_->setAccessibleName(heading_->text());
  // The first field to fill gets the focus; a failed check moves it afterwards.
  switch (page) {
  case tw::TCryptPage::Files:
    (sourceEdit_->isEnabled() ? sourceEdit_ : targetEdit_)->setFocus();
    break;
  case tw::TCryptPage::Settings: passphraseEdit_->setFocus(); break;
  case tw::TCryptPage::Welcome:
  case tw::TCryptPage::Working:
  case tw::TCryptPage::Finish: break;
  }
}

void TForm_FileCrypt::SetEnabled(app::wizards::TCryptControl control, bool enabled) {
  for (QWidget* w : controls_.at(control))
    w->setEnabled(enabled);
}

void TForm_FileCrypt::SetVisible(app::wizards::TCryptControl control, bool visible) {
  for (QWidget* w : controls_.at(control))
    w->setVisible(visible);
}

std::string TForm_FileCrypt::Source() const { return sourceEdit_->text().toStdString(); }
void TForm_FileCrypt::SetSource(const std::string& path) {
  sourceEdit_->setText(QString::fromStdString(path));
}
std::string TForm_FileCrypt::Target() const { return targetEdit_->text().toStdString(); }
void TForm_FileCrypt::SetTarget(const std::string& path) {
  targetEdit_->setText(QString::fromStdString(path));
}

std::optional<lx::AnsiString> TForm_FileCrypt::Passphrase() const {
  return ReadSecret(*passphraseEdit_);
}
std::optional<lx::AnsiString> TForm_FileCrypt::Verification() const {
  return ReadSecret(*verificationEdit_);
}

void TForm_FileCrypt::ClearPassphrases() {
  for (QLineEdit* e : {passphraseEdit_, verificationEdit_})
    OverwriteSecret(*e, [](std::size_t) { return lx::AnsiString(); });
}

int TForm_FileCrypt::Algorithm() const { return algorithm_->currentIndex(); }
void TForm_FileCrypt::SetAlgorithm(int index) { algorithm_->setCurrentIndex(index); }

void TForm_FileCrypt::Focus(tw::TCryptField field) {
  switch (field) {
  case tw::TCryptField::None: return;
  case tw::TCryptField::Source: sourceEdit_->setFocus(); return;
  case tw::TCryptField::Target: targetEdit_->setFocus(); return;
  case tw::TCryptField::Passphrase: passphraseEdit_->setFocus(); return;
  case tw::TCryptField::Verification: verificationEdit_->setFocus(); return;
  }
}

void TForm_FileCrypt::SetProgress(uint64_t done, uint64_t total) {
  progress_->setValue(
      total == 0 ? 0 : static_cast<int>(std::min(done, total) * kProgressSteps / total));
}

void TForm_FileCrypt::Close(bool finished) {
  if (finished)
    accept();
  else
    QDialog::reject();
}

void TForm_FileCrypt::reject() {
  // The close button: refused while a run is busy; Escape comes through keyPressEvent.
  if (controller_.CloseRequested()) QDialog::reject();
}

void TForm_FileCrypt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    controller_.EscapePressed();
    return;
  }
  QDialog::keyPressEvent(event);
}

int RunFileCryptWizard(const app::wizards::TFileCryptStart& start, lx::IAsk& ask,
                       app::documents::IFileDialogs& files, app::wizards::ICryptRunner& runner,
                       QWidget* parent) {
  app::wizards::TFileCryptWizard wizard(start, ask, files, runner);
  TForm_FileCrypt form(wizard, parent);
  return form.exec() == QDialog::Accepted ? 0 : 1;
}

int RunFileCryptWizard(const app::wizards::TFileCryptStart& start, QWidget* parent) {
  platform::QtAsk ask(parent);
  platform::QtFileDialogs files(parent);
  platform::QtCryptRunner runner;
  app::wizards::TFileCryptWizard wizard(start, ask, files, runner);
  TForm_FileCrypt form(wizard, parent);
  // Messages belong to the wizard's window, above it.
  ask.SetParent(&form);
  return form.exec() == QDialog::Accepted ? 0 : 1;
}

} // namespace ui
