// The passphrase prompt as a Qt dialog, and the prompt of the program wired from it.
#pragma once

#include <QDialog>

#include "app/forms/passphrase_prompt_controller.h"
#include "platform/qt_ticker.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class TForm_PassPrompt : public QDialog, public app::forms::IPassphrasePromptView {
  Q_OBJECT
public:
  TForm_PassPrompt(app::forms::TPassphrasePromptController& controller, QWidget* parent = nullptr);

  void SetFileName(const std::string& fileName) override;
  void ShowCountdown(bool visible) override;
  void SetTimeLeft(const std::string& seconds, bool warning) override;
  bool Execute() override { return exec() == QDialog::Accepted; }
  void Cancel() override { reject(); }
  std::optional<lx::AnsiString> Passphrase() const override;
  void OverwritePassphrase(const std::function<lx::AnsiString(std::size_t)>& filler) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  app::forms::TPassphrasePromptController& controller_;
  QLineEdit* fileEdit_;
  QLineEdit* passphraseEdit_;
  QLabel* timeLeftLabel_;
  QLabel* timeLeftValue_;
  QPalette normalPalette_;
};

// What the document session asks: a fresh dialog for every question, on the Qt tick, with the
// pause after OK handling events.
class QtPassphrasePrompt : public tw::IPassphrasePrompt {
public:
  QtPassphrasePrompt(const app::configuration::TTallowinOptions& options, lx::IAsk& ask,
                     lx::IRandom& random, QWidget* parent = nullptr);
  lx::AnsiString AskPassphrase(const std::string& fileName) override {
    return controller_.AskPassphrase(fileName);
  }

private:
  platform::QtTicker ticker_;
  app::forms::TPassphrasePromptController controller_;
};

} // namespace ui
