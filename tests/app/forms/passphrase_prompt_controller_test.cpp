// The passphrase prompt's rules with a fake view: the result, the pause after OK, the countdown
// and the overwriting of the field.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "app/forms/passphrase_prompt_controller.h"
#include "support/app_fakes.h"
#include "support/scripted_ask.h"

namespace {

using namespace std::chrono_literals;

// What the prompt showed, kept after the view is released.
struct PromptState {
  std::string fileName;
  bool countdownVisible = false;
  std::vector<std::pair<std::string, bool>> timeLeft; // text, warning
  std::optional<lx::AnsiString> field;
  bool cancelled = false;
  bool released = false;
};

class FakePromptView : public app::forms::IPassphrasePromptView {
public:
  FakePromptView(PromptState& s, std::function<bool()>& script) : s_(s), script_(script) {
    s_.released = false;
  }
  ~FakePromptView() override { s_.released = true; }
  void SetFileName(const std::string& f) override { s_.fileName = f; }
  void ShowCountdown(bool v) override { s_.countdownVisible = v; }
  void SetTimeLeft(const std::string& t, bool w) override { s_.timeLeft.emplace_back(t, w); }
  bool Execute() override {
    const bool ok = script_ ? script_() : false;
    return ok && !s_.cancelled;
  }
  void Cancel() override { s_.cancelled = true; }
  std::optional<lx::AnsiString> Passphrase() const override { return s_.field; }
  void OverwritePassphrase(const std::function<lx::AnsiString(std::size_t)>& filler) override {
    EXPECT_FALSE(s_.released);
    s_.field = filler(s_.field ? s_.field->size() : 0);
  }

private:
  PromptState& s_;
  std::function<bool()>& script_;
};

class PassphrasePrompt : public testing::Test {
protected:
  app::configuration::TTallowinOptions options;
  testing_support::ManualTicker ticker;
  testing_support::ScriptedAsk ask;
  lx::TStdRandom random{7};
  std::vector<std::chrono::milliseconds> waits;
  PromptState state;
  std::function<bool()> script; // what the user does while the dialog is shown
  app::forms::TPassphrasePromptController prompt{
      options,
      ticker,
      ask,
      random,
      [this](std::chrono::milliseconds ms) { waits.push_back(ms); },
      [this](app::forms::TPassphrasePromptController&) {
        return std::make_unique<FakePromptView>(state, script);
      }};
};

void ExpectFiller(const std::optional<lx::AnsiString>& field, std::size_t typedLength) {
  ASSERT_TRUE(field);
  EXPECT_GE(field->size(), typedLength);
  EXPECT_LE(field->size(), typedLength + 19);
  for (unsigned char c : *field) {
    EXPECT_GE(c, 32);
    EXPECT_LE(c, 211);
  }
}

TEST_F(PassphrasePrompt, OkGivesThePassphraseAfterAPauseAndOverwritesTheField) {
  state.field = "Tr0ub4dor&3";
  script = [this] { return prompt.OkPressed(); };
  EXPECT_EQ(prompt.AskPassphrase("/home/u/pw.ack"), "Tr0ub4dor&3");
  EXPECT_EQ(state.fileName, "/home/u/pw.ack");
  EXPECT_FALSE(state.countdownVisible);
  EXPECT_TRUE(state.timeLeft.empty());
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(5, 100ms));
  EXPECT_NE(state.field, "Tr0ub4dor&3");
  ExpectFiller(state.field, 11);
  EXPECT_TRUE(state.released);
}

TEST_F(PassphrasePrompt, CancelGivesNothingAndStillOverwrites) {
  state.field = "half typed";
  script = [] { return false; };
  EXPECT_EQ(prompt.AskPassphrase("pw.ack"), "");
  EXPECT_TRUE(waits.empty());
  ExpectFiller(state.field, 10);
}

TEST_F(PassphrasePrompt, APassphraseOutsideTheFileCharacterSetIsRefused) {
  state.field.reset(); // the view could not convert what was typed
  bool accepted = true;
  script = [&] { return accepted = prompt.OkPressed(); };
  EXPECT_EQ(prompt.AskPassphrase("pw.ack"), "");
  EXPECT_FALSE(accepted);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "The passphrase holds a character that a password file cannot hold.");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
}

TEST_F(PassphrasePrompt, CountsDownTurnsRedAtTenResetsOnEveryKeyAndCancelsAtTheEnd) {
  options.PasswordTimeout = 12;
  state.field = "typed";
  script = [this] {
    EXPECT_TRUE(ticker.Running());
    ticker.Tick(2); // 11, then 10 in red
    prompt.KeyPressed();
    ticker.Tick(11); // 11 .. 1
    EXPECT_FALSE(state.cancelled);
    ticker.Tick(); // 0: the time is up
    EXPECT_TRUE(state.cancelled);
    EXPECT_FALSE(ticker.Running());
    return prompt.OkPressed(); // too late: the dialog has already ended
  };
  EXPECT_EQ(prompt.AskPassphrase("pw.ack"), "");
  EXPECT_TRUE(state.countdownVisible);
  std::vector<std::pair<std::string, bool>> expected = {
      {"12", false}, {"11", false}, {"10", true}, {"12", false}, {"11", false}};
  for (int left = 10; left >= 0; --left)
    expected.emplace_back(std::to_string(left), true);
  EXPECT_EQ(state.timeLeft, expected);
  EXPECT_TRUE(waits.empty());
}

TEST_F(PassphrasePrompt, EachQuestionStartsTheCountAnew) {
  options.PasswordTimeout = 3;
  script = [this] {
    ticker.Tick(2);
    return false;
  };
  prompt.AskPassphrase("a.ack");
  EXPECT_FALSE(ticker.Running());
  state.timeLeft.clear();
  prompt.AskPassphrase("b.ack");
  EXPECT_EQ(state.timeLeft.front(), std::make_pair(std::string("3"), false));
  EXPECT_FALSE(state.cancelled);
}

} // namespace
