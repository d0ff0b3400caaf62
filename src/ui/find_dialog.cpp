// The find dialog's widgets over the find rules; it stores its values only on "&Find" and
// "Find &All".
#include "ui/find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/qt_text.h"

namespace ui {
namespace {

using Texts = app::main_window::TFindDialogController;

QString AccessibleText(const char* caption) {
  QString s = QString::fromUtf8(caption);
  s.remove('&');
  if (s.endsWith(':')) s.chop(1);
  return s;
}

// Only text a password file can hold can be found in one.
class TAnsiValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return platform::ToAnsi(input) ? Acceptable : Invalid;
  }
};

} // namespace

TForm_Find::TForm_Find(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Find");
  setWindowTitle(Texts::kCaption);
  setAccessibleName(windowTitle());

  text_ = new QLineEdit(this);
  text_->setObjectName("Edit_Text");
  text_->setAccessibleName(AccessibleText(Texts::kTextLabel));
  text_->setValidator(new TAnsiValidator(text_));
  auto* label = new QLabel(Texts::kTextLabel, this);
  label->setBuddy(text_);

  auto box = [this](const char* caption, const char* name) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    b->setAccessibleName(AccessibleText(caption));
    return b;
  };
  entireScope_ = box(Texts::kEntireScope, "CB_EntireScope");
  wrapAround_ = box(Texts::kWrapAround, "CB_WrapAround");
  matchCase_ = box(Texts::kMatchCase, "CB_MatchCase");
  searchAll_ = box(Texts::kSearchAll, "CB_SearchAll");
  auto* fields = new QGroupBox(Texts::kSpecificFields, this);
  fields->setAccessibleName(AccessibleText(Texts::kSpecificFields));
  auto* fieldsLayout = new QVBoxLayout(fields);
  for (std::size_t i = 0; i < lookIn_.size(); ++i) {
    lookIn_[i] = box(Texts::kLookIn[i], ("CB_LookIn" + std::to_string(i)).c_str());
    fieldsLayout->addWidget(lookIn_[i]);
  }

  find_ = new QPushButton(Texts::kFind, this);
  findAll_ = new QPushButton(Texts::kFindAll, this);
  auto* close = new QPushButton(Texts::kClose, this);
  for (QPushButton* b : {find_, findAll_, close})
    b->setAccessibleName(AccessibleText(b->text().toUtf8().constData()));
  find_->setDefault(true);
  connect(find_, &QPushButton::clicked, this,
          [this] { End(app::main_window::TFindDialogEnd::Find); });
  connect(findAll_, &QPushButton::clicked, this,
          [this] { End(app::main_window::TFindDialogEnd::FindAll); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(text_, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(searchAll_, &QCheckBox::toggled, this, [this] { Refresh(); });

  auto* options = new QVBoxLayout;
  for (QCheckBox* b : {entireScope_, wrapAround_, matchCase_, searchAll_})
    options->addWidget(b);
  options->addWidget(fields);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {find_, findAll_, close})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* body = new QHBoxLayout;
  body->addLayout(options, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(text_);
  layout->addLayout(body);
}

void TForm_Find::Load(const app::main_window::TFindDialogController& state) {
  text_->setText(platform::FromAnsi(state.Text));
  entireScope_->setChecked(state.Options.EntireScope);
  wrapAround_->setChecked(state.Options.WrapAround);
  matchCase_->setChecked(state.Options.MatchCase);
  searchAll_->setChecked(state.Options.LookInAll);
  for (std::size_t i = 0; i < lookIn_.size(); ++i)
    lookIn_[i]->setChecked(state.Options.LookIn[i]);
  Refresh();
}

void TForm_Find::Store(app::main_window::TFindDialogController& state) const {
  state.Text = platform::ToAnsi(text_->text()).value_or(lx::AnsiString());
  state.Options.EntireScope = entireScope_->isChecked();
  state.Options.WrapAround = wrapAround_->isChecked();
  state.Options.MatchCase = matchCase_->isChecked();
  state.Options.LookInAll = searchAll_->isChecked();
  for (std::size_t i = 0; i < lookIn_.size(); ++i)
    state.Options.LookIn[i] = lookIn_[i]->isChecked();
}

void TForm_Find::Refresh() {
  app::main_window::TFindDialogController state({}, {});
  Store(state);
  find_->setEnabled(state.FindEnabled());
  findAll_->setEnabled(state.FindEnabled());
  for (QCheckBox* b : lookIn_)
    b->setEnabled(state.FieldBoxesEnabled());
}

void TForm_Find::End(app::main_window::TFindDialogEnd end) {
  end_ = end;
  accept();
}

app::main_window::TFindDialogEnd TForm_Find::Run(lx::AnsiString& text,
                                                 app::configuration::TFindOptions& options) {
  app::main_window::TFindDialogController state(text, options);
  Load(state);
  text_->selectAll();
  text_->setFocus();
  end_ = app::main_window::TFindDialogEnd::Close;
  if (exec() != QDialog::Accepted) return app::main_window::TFindDialogEnd::Close;
  Store(state);
  text = state.Text;
  options = state.Options;
  return end_;
}

} // namespace ui
