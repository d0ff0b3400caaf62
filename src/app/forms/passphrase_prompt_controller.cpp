// The passphrase prompt's rules: countdown, OK, pause and overwriting.
#include "app/forms/passphrase_prompt_controller.h"

#include "lx/secure_wipe.h"

namespace app::forms {

TPassphrasePromptController::TPassphrasePromptController(
    const configuration::TTallowinOptions& options, main_window::ITicker& ticker, lx::IAsk& ask,
    lx::IRandom& random, Wait wait, ViewFactory makeView)
    : options_(options), ticker_(ticker), ask_(ask), random_(random), wait_(std::move(wait)),
      makeView_(std::move(makeView)) {}

lx::AnsiString TPassphrasePromptController::AskPassphrase(const std::string& fileName) {
  std::unique_ptr<IPassphrasePromptView> view = makeView_(*this);
  view_ = view.get();
  timeout_ = options_.PasswordTimeout;
  count_ = 0;
  lx::WipeString(accepted_);

  view->SetFileName(fileName);
  view->ShowCountdown(timeout_ > 0);
  if (timeout_ > 0) {
    ShowTimeLeft(false);
    ticker_.Start([this] { Tick(); });
  }
  const bool ok = view->Execute();
  ticker_.Stop();

  lx::AnsiString result;
  if (ok) result.swap(accepted_);
  view->OverwritePassphrase(
      [this](std::size_t length) { return lx::RandomFillerText(random_, length, 20); });
  view_ = nullptr;
  view.reset();

  if (ok)
    for (auto waited = std::chrono::milliseconds(0); waited < kPauseAfterOk; waited += kPauseStep)
      wait_(kPauseStep);
  return result;
}

void TPassphrasePromptController::KeyPressed() {
  if (timeout_ <= 0 || !view_) return;
  count_ = 0;
  ShowTimeLeft(false);
}

bool TPassphrasePromptController::OkPressed() {
  if (!view_) return false;
  std::optional<lx::AnsiString> typed = view_->Passphrase();
  if (!typed) {
    ask_.Show("The passphrase holds a character that a password file cannot hold.", "Error",
              lx::MsgKind::Error, lx::MsgButtons::Ok);
    return false;
  }
  lx::WipeString(accepted_);
  accepted_.swap(*typed);
  return true;
}

void TPassphrasePromptController::Tick() {
  if (!view_) return;
  ++count_;
  ShowTimeLeft(timeout_ - count_ <= kPromptWarningSeconds);
  if (count_ >= timeout_) {
    ticker_.Stop();
    view_->Cancel();
  }
}

void TPassphrasePromptController::ShowTimeLeft(bool warning) {
  view_->SetTimeLeft(std::to_string(timeout_ - count_), warning);
}

} // namespace app::forms
