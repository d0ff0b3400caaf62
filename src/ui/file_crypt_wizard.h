// The file-encryption wizard as a Qt dialog, and the one way the program opens it.
#pragma once

#include <QDialog>
#include <map>

#include "app/wizards/file_crypt_wizard.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QProgressBar;
class QStackedWidget;

namespace ui {

class TForm_FileCrypt : public QDialog, public app::wizards::IFileCryptView {
  Q_OBJECT
public:
  TForm_FileCrypt(app::wizards::TFileCryptWizard& controller, QWidget* parent = nullptr);

  void SetTexts(const std::string& caption, const std::string& welcome,
                const std::string& description) override;
  void ShowPage(tw::TCryptPage page, const std::string& heading) override;
  void SetEnabled(app::wizards::TCryptControl control, bool enabled) override;
  void SetVisible(app::wizards::TCryptControl control, bool visible) override;
  std::string Source() const override;
  void SetSource(const std::string& path) override;
  std::string Target() const override;
  void SetTarget(const std::string& path) override;
  std::optional<lx::AnsiString> Passphrase() const override;
  std::optional<lx::AnsiString> Verification() const override;
  void ClearPassphrases() override;
  int Algorithm() const override;
  void SetAlgorithm(int index) override;
  void Focus(tw::TCryptField field) override;
  void SetProgress(uint64_t done, uint64_t total) override;
  void Close(bool finished) override;

  // Escape and the window's close button go through the wizard's rules.
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  app::wizards::TFileCryptWizard& controller_;
  QLabel* title_;
  QLabel* heading_;
  QLabel* welcome_;
  QLabel* description_;
  QStackedWidget* pages_;
  QLineEdit* sourceEdit_;
  QLineEdit* targetEdit_;
  QLineEdit* passphraseEdit_;
  QLineEdit* verificationEdit_;
  QComboBox* algorithm_;
  QProgressBar* progress_;
  // Each control with the label that goes with it, which follows its state.
  std::map<app::wizards::TCryptControl, std::vector<QWidget*>> controls_;
};

// Shows the wizard modally and returns when it closes: 0 when it ended with "Finish" after a run,
// 1 otherwise. Messages go to message boxes, the engine runs on a worker thread.
int RunFileCryptWizard(const app::wizards::TFileCryptStart& start, QWidget* parent = nullptr);
// The same with the messages, file dialogs and engine runner given.
int RunFileCryptWizard(const app::wizards::TFileCryptStart& start, lx::IAsk& ask,
                       app::documents::IFileDialogs& files, app::wizards::ICryptRunner& runner,
                       QWidget* parent = nullptr);

} // namespace ui
