// The export wizard's widgets; its rules are in the controller.
#include "ui/export_wizard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

using app::wizards::TExportCheck;
using app::wizards::TExportControl;
using app::wizards::TExportDelimiter;

QString Text(const char* text) { return QString::fromUtf8(text); }
QString AccessibleText(const char* label) {
  return Text(label).remove('&').remove(':').remove('<').remove('>').trimmed();
}

constexpr TExportCheck kCheckOrder[] = {TExportCheck::IncludePass, TExportCheck::IncludeSummary,
                                        TExportCheck::IncludeMemo, TExportCheck::OnlyUnexpired,
                                        TExportCheck::OnlyVisible};
constexpr TExportControl kCheckControls[] = {
    TExportControl::IncludePass, TExportControl::IncludeSummary, TExportControl::IncludeMemo,
    TExportControl::OnlyUnexpired, TExportControl::OnlyVisible};
constexpr const char* kCheckObjectNames[] = {"IncludePassCheck", "IncludeSummaryCheck",
                                             "IncludeMemoCheck", "OnlyUnexpiredCheck",
                                             "OnlyVisibleCheck"};
constexpr const char* kDelimiterObjectNames[] = {"CommaRadio", "TabRadio", "SemicolonRadio",
                                                 "OtherRadio"};

} // namespace

TForm_Export::TForm_Export(app::wizards::TExportWizard& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName("Form_Export");
  setModal(true);
  setWindowTitle(Text(app::wizards::kExportCaption));

  auto* titlePanel = new QFrame(this);
  titlePanel->setObjectName("TitlePanel");
  titlePanel->setFrameShape(QFrame::StyledPanel);
  titlePanel->setAutoFillBackground(true);
  titlePanel->setBackgroundRole(QPalette::Base);
  auto* caption = new QLabel(Text(app::wizards::kExportCaption), titlePanel);
  caption->setObjectName("CaptionLabel");
  caption->setAccessibleName(caption->text());
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  title_ = new QLabel(titlePanel);
  title_->setObjectName("TitleLabel");
  auto* titleLayout = new QVBoxLayout(titlePanel);
  titleLayout->addWidget(caption);
  titleLayout->addWidget(title_);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Pages");

  // Page 0: welcome.
  auto* welcomePage = new QWidget(pages_);
  auto* welcome = new QLabel(Text(app::wizards::kExportWelcome), welcomePage);
  welcome->setObjectName("WelcomeLabel");
  welcome->setAccessibleName(welcome->text());
  QFont large = bold;
  large.setPointSizeF(large.pointSizeF() * 1.4);
  welcome->setFont(large);
  auto* description = new QLabel(Text(app::wizards::kExportDescription), welcomePage);
  description->setObjectName("DescriptionLabel");
  description->setAccessibleName(description->text());
  description->setWordWrap(true);
  auto* welcomeLayout = new QVBoxLayout(welcomePage);
  welcomeLayout->addWidget(welcome);
  welcomeLayout->addWidget(description);
  welcomeLayout->addStretch();
  pages_->addWidget(welcomePage);

  // Page 1: format and file names.
  auto* filesPage = new QWidget(pages_);
  auto* filesGrid = new QGridLayout(filesPage);
  auto addRow = [&](int row, const char* label, QWidget* field, const char* name) {
    auto* l = new QLabel(Text(label), filesPage);
    l->setBuddy(field);
    field->setObjectName(name);
    field->setAccessibleName(AccessibleText(label));
    filesGrid->addWidget(l, row, 0);
    filesGrid->addWidget(field, row, 1);
    return l;
  };
  auto addBrowse = [&](int row, const char* name, const char* accessible) {
    auto* b = new QPushButton(Text("..."), filesPage);
    b->setObjectName(name);
    b->setAccessibleName(Text(accessible));
    b->setAutoDefault(false);
    filesGrid->addWidget(b, row, 2);
    return b;
  };
  format_ = new QComboBox(filesPage);
  for (const char* name : app::wizards::kExportFormatNames)
    format_->addItem(Text(name));
  addRow(0, app::wizards::kExportFormatLabel, format_, "FormatList");
  outputEdit_ = new QLineEdit(filesPage);
  addRow(1, app::wizards::kExportOutputLabel, outputEdit_, "OutputEdit");
  auto* browseOutput = addBrowse(1, "OutputBrowseButton", "Browse for the output file");
  templateEdit_ = new QLineEdit(filesPage);
  QLabel* templateLabel =
      addRow(2, app::wizards::kExportTemplateLabel, templateEdit_, "TemplateEdit");
  auto* browseTemplate = addBrowse(2, "TemplateBrowseButton", "Browse for the template file");
  controls_[TExportControl::Template] = {templateEdit_, templateLabel, browseTemplate};
  filesGrid->setRowStretch(3, 1);
  filesGrid->setColumnStretch(1, 1);
  pages_->addWidget(filesPage);

  // Page 2: delimiter and check boxes.
  auto* settingsPage = new QWidget(pages_);
  auto* delimiterBox = new QGroupBox(Text(app::wizards::kExportDelimiterLabel), settingsPage);
  delimiterBox->setObjectName("DelimiterGroup");
  delimiterBox->setAccessibleName(Text(app::wizards::kExportDelimiterLabel));
  auto* delimiterLayout = new QHBoxLayout(delimiterBox);
  delimiters_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(Text(app::wizards::kExportDelimiterNames[i]), delimiterBox);
    r->setObjectName(kDelimiterObjectNames[i]);
    r->setAccessibleName(AccessibleText(app::wizards::kExportDelimiterNames[i]));
    delimiters_->addButton(r, i);
    delimiterLayout->addWidget(r);
  }
  otherEdit_ = new QLineEdit(delimiterBox);
  otherEdit_->setObjectName("OtherDelimiterEdit");
  otherEdit_->setAccessibleName("Other delimiter");
  otherEdit_->setMaxLength(1);
  otherEdit_->setMaximumWidth(otherEdit_->fontMetrics().horizontalAdvance("MM") + 16);
  delimiterLayout->addWidget(otherEdit_);
  delimiterLayout->addStretch();
  controls_[TExportControl::Delimiters] = {delimiterBox};
  auto* settingsLayout = new QVBoxLayout(settingsPage);
  settingsLayout->addWidget(delimiterBox);
  for (int i = 0; i < 5; ++i) {
    auto* c = new QCheckBox(Text(app::wizards::kExportCheckNames[i]), settingsPage);
    c->setObjectName(kCheckObjectNames[i]);
    c->setAccessibleName(AccessibleText(app::wizards::kExportCheckNames[i]));
    checks_[kCheckOrder[i]] = c;
    controls_[kCheckControls[i]] = {c};
    settingsLayout->addWidget(c);
  }
  settingsLayout->addStretch();
  pages_->addWidget(settingsPage);

  // Page 3: the run.
  auto* workingPage = new QWidget(pages_);
  auto* working = new QLabel(Text(app::wizards::kExportWorkingText), workingPage);
  working->setObjectName("WorkingLabel");
  working->setAccessibleName(working->text());
  progress_ = new QProgressBar(workingPage);
  progress_->setObjectName("ProgressBar");
  progress_->setAccessibleName("Progress");
  progress_->setRange(0, 100);
  auto* workingLayout = new QVBoxLayout(workingPage);
  workingLayout->addStretch();
  workingLayout->addWidget(working);
  workingLayout->addWidget(progress_);
  workingLayout->addStretch();
  pages_->addWidget(workingPage);

  // Page 4: done.
  auto* readyPage = new QWidget(pages_);
  result_ = new QLabel(readyPage);
  result_->setObjectName("ResultLabel");
  result_->setWordWrap(true);
  result_->setTextFormat(Qt::PlainText);
  auto* readyLayout = new QVBoxLayout(readyPage);
  readyLayout->addWidget(result_);
  readyLayout->addStretch();
  pages_->addWidget(readyPage);

  auto* buttons = new QHBoxLayout;
  auto addButton = [&](const char* text, const char* name, const char* accessible,
                       TExportControl control) {
    auto* b = new QPushButton(Text(text), this);
    b->setObjectName(name);
    b->setAccessibleName(Text(accessible));
    buttons->addWidget(b);
    controls_[control] = {b};
    return b;
  };
  auto* help =
      addButton(app::wizards::kExportHelpButton, "HelpButton", "Help", TExportControl::Help);
  help->setAutoDefault(false);
  buttons->addStretch();
  auto* back =
      addButton(app::wizards::kExportBackButton, "BackButton", "Back", TExportControl::Back);
  auto* next =
      addButton(app::wizards::kExportNextButton, "NextButton", "Next", TExportControl::Next);
  auto* cancel = addButton(app::wizards::kExportCancelButton, "CancelButton", "Cancel",
                           TExportControl::Cancel);
  auto* finish = addButton(app::wizards::kExportFinishButton, "FinishButton", "Finish",
                           TExportControl::Finish);
  next->setDefault(true);
  finish->setDefault(true);
  controls_[TExportControl::TitlePanel] = {titlePanel};

  connect(back, &QPushButton::clicked, this, [this] { controller_.BackClicked(); });
  connect(next, &QPushButton::clicked, this, [this] { controller_.NextClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { controller_.CancelClicked(); });
  connect(finish, &QPushButton::clicked, this, [this] { controller_.FinishClicked(); });
  connect(help, &QPushButton::clicked, this, [this] { controller_.HelpClicked(); });
  connect(browseOutput, &QPushButton::clicked, this, [this] { controller_.BrowseOutput(); });
  connect(browseTemplate, &QPushButton::clicked, this, [this] { controller_.BrowseTemplate(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(titlePanel);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);
  resize(520, 360);

  controller_.Attach(*this);
  // Only the user's choices change the file name's extension, not the one at opening.
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { controller_.FormatChanged(); });
}

void TForm_Export::ShowPage(app::wizards::TExportPage page, const std::string& title) {
  pages_->setCurrentIndex(static_cast<int>(page));
  title_->setText(QString::fromStdString(title));
  title_->setAccessibleName(title_->text());
  switch (page) {
  case app::wizards::TExportPage::Files: format_->setFocus(); break;
  case app::wizards::TExportPage::Settings: {
    QAbstractButton* chosen = delimiters_->checkedButton();
    if (chosen && chosen->isEnabled())
      chosen->setFocus();
    else
      checks_.at(TExportCheck::IncludePass)->setFocus();
    break;
  }
  case app::wizards::TExportPage::Welcome:
  case app::wizards::TExportPage::Working:
  case app::wizards::TExportPage::Ready: break;
  }
}

void TForm_Export::SetEnabled(app::wizards::TExportControl control, bool enabled) {
  for (QWidget* w : controls_.at(control))
    w->setEnabled(enabled);
}

void TForm_Export::SetVisible(app::wizards::TExportControl control, bool visible) {
  for (QWidget* w : controls_.at(control))
    w->setVisible(visible);
}

int TForm_Export::Format() const { return format_->currentIndex(); }
void TForm_Export::SetFormat(int format) { format_->setCurrentIndex(format); }
bool TForm_Export::FormatDroppedDown() const { return format_->view()->isVisible(); }

std::string TForm_Export::OutputFile() const { return outputEdit_->text().toStdString(); }
void TForm_Export::SetOutputFile(const std::string& path) {
  outputEdit_->setText(QString::fromStdString(path));
}
std::string TForm_Export::TemplateFile() const { return templateEdit_->text().toStdString(); }
void TForm_Export::SetTemplateFile(const std::string& path) {
  templateEdit_->setText(QString::fromStdString(path));
}

app::wizards::TExportDelimiter TForm_Export::Delimiter() const {
  const int id = delimiters_->checkedId();
  return id < 0 ? TExportDelimiter::Comma : static_cast<TExportDelimiter>(id);
}
void TForm_Export::SetDelimiter(app::wizards::TExportDelimiter delimiter) {
  delimiters_->button(static_cast<int>(delimiter))->setChecked(true);
}
std::string TForm_Export::OtherDelimiter() const { return otherEdit_->text().toStdString(); }
void TForm_Export::SetOtherDelimiter(const std::string& text) {
  otherEdit_->setText(QString::fromStdString(text));
}

bool TForm_Export::Checked(app::wizards::TExportCheck check) const {
  return checks_.at(check)->isChecked();
}
void TForm_Export::SetChecked(app::wizards::TExportCheck check, bool checked) {
  checks_.at(check)->setChecked(checked);
}

void TForm_Export::Focus(app::wizards::TExportField field) {
  switch (field) {
  case app::wizards::TExportField::None: return;
  case app::wizards::TExportField::OutputFile: outputEdit_->setFocus(); return;
  case app::wizards::TExportField::OtherDelimiter: otherEdit_->setFocus(); return;
  }
}

void TForm_Export::SetProgress(int percent) {
  progress_->setValue(percent);
  // The run holds the thread: draw the bar now.
  if (progress_->isVisible()) progress_->repaint();
}

void TForm_Export::SetResult(const std::string& text) {
  result_->setText(QString::fromStdString(text));
  result_->setAccessibleName(result_->text());
}

void TForm_Export::SetBusy(bool busy) {
  if (busy == busyCursor_) return;
  busyCursor_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TForm_Export::ProcessEvents() { QApplication::processEvents(); }

void TForm_Export::Close() {
  if (controller_.Page() == app::wizards::TExportPage::Ready)
    accept();
  else
    QDialog::reject();
}

void TForm_Export::reject() {
  // The close button: refused while a run writes; Escape comes through keyPressEvent.
  if (controller_.CloseRequested()) QDialog::reject();
}

void TForm_Export::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    controller_.EscapePressed();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool RunExportWizard(app::wizards::TExportStart start, TExportWizardServices services,
                     QWidget* parent) {
  app::wizards::TExportWizard wizard(std::move(start), services.Ask, services.Files,
                                     services.Clock);
  wizard.ShowHelp = std::move(services.ShowHelp);
  TForm_Export form(wizard, parent);
  return form.exec() == QDialog::Accepted;
}

} // namespace ui
