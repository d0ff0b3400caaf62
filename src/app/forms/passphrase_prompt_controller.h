// The passphrase prompt: the dialog that asks for the access passphrase of a file being opened,
// with its countdown, the pause after OK and the overwriting of the field.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "lx/ansi_string.h"
#include <string>

#include "app/configuration/options.h"
#include "app/main_window/ticker.h"
#include "lx/ask.h"
#include "lx/random_source.h"
#include "passfile/passphrase_prompt.h"

namespace app::forms {

inline constexpr const char* kPromptCaption = "File Password";
inline constexpr const char* kPromptTitle = "File access password";
inline constexpr const char* kPromptGroup =
    " Enter access passphrase for the file you wish to open: ";
inline constexpr const char* kPromptFileLabel = "File :";
inline constexpr const char* kPromptPassphraseLabel = "&Passphrase:";
inline constexpr const char* kPromptTimeLeftLabel = "Time left : ";

// Seconds left at or below which the countdown is shown in warning colour.
inline constexpr int kPromptWarningSeconds = 10;

// What the prompt shows; a fresh view is made for every question and released after it.
class IPassphrasePromptView {
public:
  virtual ~IPassphrasePromptView() = default;
  virtual void SetFileName(const std::string& fileName) = 0;
  virtual void ShowCountdown(bool visible) = 0;
  virtual void SetTimeLeft(const std::string& seconds, bool warning) = 0;
  // Shows the dialog modally; true when it ended with OK (which the controller allowed).
  virtual bool Execute() = 0;
  // Ends the dialog as cancelled.
  virtual void Cancel() = 0;
  // The typed passphrase as Windows-1252 bytes; nothing when it holds a character that
  // Windows-1252 cannot hold.
  virtual std::optional<lx::AnsiString> Passphrase() const = 0;
  // Replaces the field's text by filler(its length in characters).
  virtual void OverwritePassphrase(const std::function<lx::AnsiString(std::size_t)>& filler) = 0;
};

class TPassphrasePromptController : public tw::IPassphrasePrompt {
public:
  using ViewFactory =
      std::function<std::unique_ptr<IPassphrasePromptView>(TPassphrasePromptController&)>;
  // Waits the given time while the user interface goes on handling its events.
  using Wait = std::function<void(std::chrono::milliseconds)>;

  // The ticker is the prompt's own (it is started and stopped with every question).
  TPassphrasePromptController(const configuration::TTallowinOptions& options,
                              main_window::ITicker& ticker, lx::IAsk& ask, lx::IRandom& random,
                              Wait wait, ViewFactory makeView);

  // Empty when cancelled or timed out.
  lx::AnsiString AskPassphrase(const std::string& fileName) override;

  // The view's events.
  void KeyPressed();
  // OK was pressed: true when the dialog may close with the typed passphrase.
  bool OkPressed();

  static constexpr std::chrono::milliseconds kPauseAfterOk{500};
  static constexpr std::chrono::milliseconds kPauseStep{100};

private:
  void Tick();
  // The warning colour comes with the ticks; the start and every key show the normal colour.
  void ShowTimeLeft(bool warning);

  const configuration::TTallowinOptions& options_;
  main_window::ITicker& ticker_;
  lx::IAsk& ask_;
  lx::IRandom& random_;
  Wait wait_;
  ViewFactory makeView_;

  IPassphrasePromptView* view_ = nullptr;
  int timeout_ = 0;
  int count_ = 0;
  lx::AnsiString accepted_;
};

} // namespace app::forms
