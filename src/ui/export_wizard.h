// The export wizard as a Qt dialog, and the one way the program opens it.
#pragma once

#include <QDialog>
#include <map>
#include <vector>

#include "app/wizards/export_wizard.h"

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace ui {

class TForm_Export : public QDialog, public app::wizards::IExportWizardView {
  Q_OBJECT
public:
  TForm_Export(app::wizards::TExportWizard& controller, QWidget* parent = nullptr);

  void ShowPage(app::wizards::TExportPage page, const std::string& title) override;
  void SetEnabled(app::wizards::TExportControl control, bool enabled) override;
  void SetVisible(app::wizards::TExportControl control, bool visible) override;
  int Format() const override;
  void SetFormat(int format) override;
  bool FormatDroppedDown() const override;
  std::string OutputFile() const override;
  void SetOutputFile(const std::string& path) override;
  std::string TemplateFile() const override;
  void SetTemplateFile(const std::string& path) override;
  app::wizards::TExportDelimiter Delimiter() const override;
  void SetDelimiter(app::wizards::TExportDelimiter delimiter) override;
  std::string OtherDelimiter() const override;
  void SetOtherDelimiter(const std::string& text) override;
  bool Checked(app::wizards::TExportCheck check) const override;
  void SetChecked(app::wizards::TExportCheck check, bool checked) override;
  void Focus(app::wizards::TExportField field) override;
  void SetProgress(int percent) override;
  void SetResult(const std::string& text) override;
  void SetBusy(bool busy) override;
  void ProcessEvents() override;
  void Close() override;

  // Escape and the window's close button go through the wizard's rules.
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  app::wizards::TExportWizard& controller_;
  QLabel* title_;
  QStackedWidget* pages_;
  QComboBox* format_;
  QLineEdit* outputEdit_;
  QLineEdit* templateEdit_;
  QButtonGroup* delimiters_;
  QLineEdit* otherEdit_;
  std::map<app::wizards::TExportCheck, QCheckBox*> checks_;
  QProgressBar* progress_;
  QLabel* result_;
  bool busyCursor_ = false;
  // Each control with the widgets that follow its state (labels, browse buttons).
  std::map<app::wizards::TExportControl, std::vector<QWidget*>> controls_;
};

// What the main window gives the wizard besides its source.
struct TExportWizardServices {
  lx::IAsk& Ask;
  app::documents::IFileDialogs& Files;
  const lx::IClock& Clock;
  std::function<void(int context)> ShowHelp;
};

// Shows the wizard modally and returns when it closes: true when it ended with "Finish" after a
// written export.
bool RunExportWizard(app::wizards::TExportStart start, TExportWizardServices services,
                     QWidget* parent = nullptr);

} // namespace ui
