// The passphrase generator dialog ("Password generator"): thin widgets over its controller.
#pragma once

#include <QDialog>

#include "app/forms/random_pass_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ui {

class TStrengthMeter;

class TRandomPassDialog : public QDialog {
  Q_OBJECT
public:
  TRandomPassDialog(const app::configuration::TTallowinOptions& options, lx::IRandom& random,
                    lx::IAsk& ask, QWidget* parent = nullptr);

  // Shows the dialog modally; the settings of the last generation and the passphrase on OK.
  std::optional<app::forms::TRandomPassResult> Run();

  const app::forms::TRandomPassDialogController& Controller() const { return controller_; }
  QSpinBox* WeightBox(app::forms::TRandomPassDialogController::TWeight weight) const;
  QSpinBox* MinLengthBox() const { return minLength_; }
  QSpinBox* MaxLengthBox() const { return maxLength_; }
  QCheckBox* AllowBlankBox() const { return allowBlank_; }
  QCheckBox* PatternBox() const { return usePattern_; }
  QLineEdit* PatternField() const { return pattern_; }
  QComboBox* ResultList() const { return result_; }
  QPushButton* GenerateButton() const { return generate_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* HelpButton() const { return help_; }
  TStrengthMeter* Meter() const { return meter_; }

  // OK takes the result only when a password file can hold it.
  void accept() override;

private:
  void ShowEnabled();
  void Generate();

  app::forms::TRandomPassDialogController controller_;
  lx::IAsk& ask_;
  QSpinBox* weights_[3];
  QSpinBox* minLength_;
  QSpinBox* maxLength_;
  QCheckBox* allowBlank_;
  QCheckBox* usePattern_;
  QLineEdit* pattern_;
  QComboBox* result_;
  QPushButton* generate_;
  QPushButton* ok_;
  QPushButton* help_;
  TStrengthMeter* meter_;
};

// Opens the dialog for the account editor.
class QtRandomPassDialog : public app::forms::IRandomPassDialog {
public:
  QtRandomPassDialog(lx::IRandom& random, lx::IAsk& ask, QWidget* parent)
      : random_(random), ask_(ask), parent_(parent) {}
  std::optional<app::forms::TRandomPassResult>
  Run(const app::configuration::TTallowinOptions& options) override {
    TRandomPassDialog dialog(options, random_, ask_, parent_);
    return dialog.Run();
  }

private:
  lx::IRandom& random_;
  lx::IAsk& ask_;
  QWidget* parent_;
};

} // namespace ui
