// The protected copy over a clipboard in memory and a tick the test drives: the ignore marker,
// the countdown, ownership lost to another program's copy, no clearing of foreign text, clearing
// at exit, the clearing failure, and the drag rules of the account fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window/clipboard_guard.h"
#include "support/app_fakes.h"
#include "support/scripted_ask.h"

namespace {

using app::main_window::TAccountField;
using app::main_window::TDropResult;

// A clipboard whose emptying fails, as a busy clipboard would.
struct StuckClipboard : testing_support::MemoryClipboard {
  void Clear() override { throw std::runtime_error("the clipboard is busy"); }
};

class ClipboardGuard : public testing::Test {
protected:
  void SetUp() override {
    options.AutoClearClipboard = true;
    options.AutoClearClipboardInt = 60;
    options.ProtectClipboard = true;
    options.CopySetIgnoreFlag = true;
    guard.ApplyProtectOption();
    ticker.Start([this] { guard.Tick(); });
  }

  app::configuration::TTallowinOptions options;
  testing_support::MemoryClipboard clipboard;
  testing_support::ScriptedAsk ask;
  testing_support::ManualTicker ticker;
  std::vector<std::string> status;
  app::main_window::TClipboardGuard guard{options, clipboard, ask,
                                          [this](const std::string& t) { status.push_back(t); }};
};

TEST_F(ClipboardGuard, ACopyCarriesTheMarkerOnlyWhenAskedTo) {
  guard.CopyText("pässword");
  EXPECT_EQ(clipboard.text, "pässword");
  EXPECT_TRUE(clipboard.hint);
  EXPECT_EQ(status.back(), "Information copied.");
  options.CopySetIgnoreFlag = false;
  guard.CopyText("plain");
  EXPECT_FALSE(clipboard.hint);
}

TEST_F(ClipboardGuard, TheCountdownClearsOnTheTickBeforeItsLast) {
  guard.CopyText("secret");
  EXPECT_TRUE(guard.OwnsClipboard());
  ticker.Tick(58);
  EXPECT_EQ(clipboard.text, "secret");
  EXPECT_EQ(guard.ClipboardCountdown(), 2);
  ticker.Tick();
  EXPECT_FALSE(clipboard.text.has_value());
  EXPECT_FALSE(guard.OwnsClipboard());
  EXPECT_EQ(guard.ClipboardCountdown(), 0);
  EXPECT_EQ(status.back(), "Clipboard cleared.");
}

TEST_F(ClipboardGuard, TheMessagePanelCountsTheSecondsDownUntilTheClear) {
  options.AutoClearClipboardInt = 4;
  guard.CopyText("secret");
  ticker.Tick(3);
  EXPECT_EQ(status, (std::vector<std::string>{"Information copied.", "Clipboard clears in 2 s",
                                              "Clipboard clears in 1 s", "Clipboard cleared."}));
  ticker.Tick(5);
  EXPECT_EQ(status.size(), 4u) << "nothing is counted once cleared";
}

TEST_F(ClipboardGuard, TheCountdownTextGoesWhenOurCopyIsReplacedOrAutoClearIsSwitchedOff) {
  guard.CopyText("secret");
  ticker.Tick(2);
  EXPECT_EQ(status.back(), app::main_window::ClipboardCountdownText(57));
  clipboard.SetByOtherProgram("their text");
  ticker.Tick();
  EXPECT_EQ(status.back(), "");
  EXPECT_EQ(guard.ClipboardCountdown(), 0);

  guard.CopyText("secret");
  ticker.Tick();
  options.AutoClearClipboard = false;
  guard.OptionsConfirmed();
  EXPECT_EQ(status.back(), "");
}

TEST_F(ClipboardGuard, ClearingTheClipboardAlsoEmptiesOurPrimarySelection) {
  // Cleared even when the clipboard holds another program's text.
  clipboard.selection = "selected passphrase";
  clipboard.SetByOtherProgram("their text");
  guard.ClearClipboard();
  EXPECT_FALSE(clipboard.selection.has_value());
  EXPECT_EQ(clipboard.text, "their text");

  clipboard.selection = "selected again";
  guard.ClearSelection();
  EXPECT_FALSE(clipboard.selection.has_value());
}

TEST_F(ClipboardGuard, ASecondCopyRestartsTheCountdown) {
  guard.CopyText("first");
  ticker.Tick(30);
  guard.CopyText("second");
  ticker.Tick(58);
  EXPECT_EQ(clipboard.text, "second");
  ticker.Tick();
  EXPECT_FALSE(clipboard.text.has_value());
}

TEST_F(ClipboardGuard, IntervalsOfOneOrLessNeverClear) {
  for (int interval : {1, 0, -5}) {
    options.AutoClearClipboardInt = interval;
    guard.CopyText("kept");
    ticker.Tick(100);
    EXPECT_EQ(clipboard.text, "kept") << interval;
  }
  options.AutoClearClipboardInt = 2;
  guard.CopyText("gone");
  ticker.Tick();
  EXPECT_FALSE(clipboard.text.has_value());
}

TEST_F(ClipboardGuard, AnotherProgramsCopyEndsOwnershipWhileProtected) {
  guard.CopyText("secret");
  ticker.Tick(10);
  clipboard.SetByOtherProgram("their text");
  EXPECT_FALSE(guard.OwnsClipboard());
  ticker.Tick(60);
  EXPECT_EQ(clipboard.text, "their text");
  guard.ClearClipboard();
  guard.ClearAtExit();
  EXPECT_EQ(clipboard.text, "their text");
  EXPECT_EQ(std::count(status.begin(), status.end(), "Clipboard cleared."), 0);
}

TEST_F(ClipboardGuard, WithoutProtectionTheClearEmptiesWhateverIsThere) {
  options.ProtectClipboard = false;
  guard.OptionsConfirmed();
  EXPECT_FALSE(guard.WatcherEnabled());
  guard.CopyText("secret");
  clipboard.SetByOtherProgram("their text");
  EXPECT_TRUE(guard.OwnsClipboard());
  ticker.Tick(59);
  EXPECT_FALSE(clipboard.text.has_value());
}

TEST_F(ClipboardGuard, WithoutAutoClearNothingIsOwnedOrCleared) {
  options.AutoClearClipboard = false;
  guard.CopyText("secret");
  EXPECT_FALSE(guard.OwnsClipboard());
  ticker.Tick(100);
  guard.ClearClipboard();
  guard.ClearAtExit();
  EXPECT_EQ(clipboard.text, "secret");
  EXPECT_EQ(status, (std::vector<std::string>{"Information copied."}));
}

TEST_F(ClipboardGuard, SwitchingAutoClearOffInThePreferencesStopsTheCountdown) {
  guard.CopyText("secret");
  options.AutoClearClipboard = false;
  guard.OptionsConfirmed();
  EXPECT_EQ(guard.ClipboardCountdown(), 0);
  options.AutoClearClipboard = true;
  ticker.Tick(100);
  EXPECT_EQ(clipboard.text, "secret");
}

TEST_F(ClipboardGuard, ExitClearsTheCopyStillHeld) {
  guard.CopyText("secret");
  ticker.Tick(5);
  guard.ClearAtExit();
  EXPECT_FALSE(clipboard.text.has_value());
  EXPECT_FALSE(guard.OwnsClipboard());
}

TEST_F(ClipboardGuard, AFailedClearWarnsOnceAndGivesUpOwnership) {
  StuckClipboard stuck;
  app::main_window::TClipboardGuard g(options, stuck, ask, [](const std::string&) {});
  g.CopyText("secret");
  g.ClearClipboard();
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "Could not clear clipboard: the clipboard is busy");
  EXPECT_EQ(ask.Last().caption, "Warning");
  EXPECT_FALSE(g.OwnsClipboard());
  g.ClearAtExit();
  EXPECT_EQ(ask.shown.size(), 1u);
}

TEST_F(ClipboardGuard, TheWatcherLeavesTheClipboardWhenTheGuardEnds) {
  {
    app::main_window::TClipboardGuard g(options, clipboard, ask, [](const std::string&) {});
    g.ApplyProtectOption();
  }
  clipboard.SetByOtherProgram("after"); // would call into the ended guard
  EXPECT_EQ(clipboard.text, "after");
}

// A copy another program asked for counts its own seconds down, whatever the options say of the
// window's copies, and is cleared only while the clipboard still holds it: the guard watches the
// clipboard for it even where the options watch nothing.
TEST_F(ClipboardGuard, ACopyWithItsOwnSecondsIsClearedAfterThemWhileStillHeld) {
  struct Case {
    const char* what;
    bool autoClear, protect, replaced;
  } cases[] = {
      {"auto-clear and protection on", true, true, false},
      {"auto-clear off", false, true, false},
      {"protection off", true, false, false},
      {"both off", false, false, false},
      {"replaced, both off", false, false, true},
      {"replaced, both on", true, true, true},
  };
  for (const Case& c : cases) {
    options.AutoClearClipboard = c.autoClear;
    options.ProtectClipboard = c.protect;
    guard.OptionsConfirmed();
    status.clear();
    guard.CopyText("secret", 3);
    EXPECT_TRUE(guard.WatcherEnabled()) << c.what;
    ticker.Tick(2);
    EXPECT_EQ(clipboard.text, "secret") << c.what;
    EXPECT_EQ(status, (std::vector<std::string>{"Information copied.", "Clipboard clears in 2 s",
                                                "Clipboard clears in 1 s"}))
        << c.what;
    if (c.replaced) clipboard.SetByOtherProgram("their text");
    ticker.Tick();
    EXPECT_EQ(clipboard.text,
              c.replaced ? std::optional<std::string>("their text") : std::optional<std::string>())
        << c.what;
    EXPECT_EQ(status.back(), c.replaced ? "" : "Clipboard cleared.") << c.what;
    EXPECT_EQ(guard.ClipboardCountdown(), 0) << c.what;
    EXPECT_EQ(guard.WatcherEnabled(), c.protect) << c.what << ": the options' watcher again";
  }
}

TEST_F(ClipboardGuard, ACopyWithItsOwnSecondsOutlivesThePreferencesAndEndsAtExit) {
  options.AutoClearClipboard = false;
  guard.OptionsConfirmed();
  guard.CopyText("secret", 100);
  guard.OptionsConfirmed();
  ticker.Tick(5);
  EXPECT_EQ(guard.ClipboardCountdown(), 96);
  guard.ClearAtExit();
  EXPECT_FALSE(clipboard.text.has_value());

  // A copy of the window's own replaces it: without auto-clear, that one is left alone.
  guard.CopyText("secret", 2);
  guard.CopyText("window copy");
  ticker.Tick(5);
  guard.ClearAtExit();
  EXPECT_EQ(clipboard.text, "window copy");
}

TEST_F(ClipboardGuard, DragRulesAndHints) {
  struct Case {
    bool dragAllow, copyOnDblClick, shift;
    TAccountField field;
    bool allowed;
    const char* hint;
  } cases[] = {
      {true, false, true, TAccountField::Password, true, "Hold down SHIFT to drag text"},
      {true, false, false, TAccountField::Password, false, "Hold down SHIFT to drag text"},
      {true, false, true, TAccountField::URL, true, "Double-click to launch"},
      {false, false, false, TAccountField::Email, false, "Double-click to launch"},
      {true, true, true, TAccountField::Email, true, "Hold down SHIFT to drag text"},
      {false, true, true, TAccountField::Note, false, ""},
      {false, false, true, TAccountField::Username, false, ""},
  };
  for (const Case& c : cases) {
    options.DragTextAllow = c.dragAllow;
    options.CopyOnDblClick = c.copyOnDblClick;
    const app::main_window::TDragCheck check = guard.CheckDrag(c.field, c.shift);
    EXPECT_EQ(check.Allowed, c.allowed) << c.hint;
    EXPECT_EQ(check.Hint, c.hint);
  }
}

TEST_F(ClipboardGuard, ADragReportsItsOutcomeAndLeavesTheCountdownAlone) {
  const std::pair<TDropResult, const char*> cases[] = {
      {TDropResult::Copied, "Copied successfully"},
      {TDropResult::Cancelled, "Drop cancelled"},
      {TDropResult::OutOfMemory, "Cannot drop, out of memory."},
      {TDropResult::Other, "Drop canceled or unknown error."}};
  for (auto [result, text] : cases) {
    guard.DragEnded(result);
    EXPECT_EQ(status.back(), text);
  }
  EXPECT_FALSE(guard.OwnsClipboard());
  EXPECT_EQ(guard.ClipboardCountdown(), 0);
}

} // namespace
