// Expired accounts: the moment an account expires, the lines listed, and their removal from the
// view and the list.
#include <gtest/gtest.h>

#include "app/main_window/expired_accounts.h"
#include "lx/clock.h"
#include "lx/datetime_format.h"
#include "support/main_controller_fixture.h"

namespace {

constexpr double kSecond = 1.0 / 86400;

TEST(IsExpired, OnlyOnceTheExpiryMomentHasPassed) {
  const lx::TDateTime expires = lx::EncodeDate(2024, 3, 10) + 0.5; // noon
  tw::TAccount a(0);
  a.Expires = expires;
  struct Case {
    lx::TDateTime now;
    bool expired;
  } cases[] = {
      {expires - kSecond, false},
      {expires, false},
      {expires + kSecond, true},
      {lx::EncodeDate(2024, 3, 10) + 0.75, true},  // later the same day
      {lx::EncodeDate(2024, 3, 10) + 0.25, false}, // earlier the same day
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::main_window::IsExpired(a, c.now), c.expired) << c.now;
  a.Expires = 0;
  EXPECT_FALSE(app::main_window::IsExpired(a, 1e6));
}

// Answers with the queued choice; records the lines it was shown.
struct ScriptedExpiredDialog : app::main_window::IExpiredDialog {
  bool Run(const std::vector<std::string>& l) override {
    lines = l;
    ++runs;
    return remove;
  }
  std::vector<std::string> lines;
  int runs = 0;
  bool remove = true;
};

class ExpiredAccounts : public testing_support::MainControllerFixture {
protected:
  ExpiredAccounts() { lx::InstallClock(&clock); }
  ~ExpiredAccounts() override { lx::InstallClock(nullptr); }

  const lx::TDateTime today = lx::EncodeDate(2024, 3, 10);
  lx::FixedClock clock{today + 0.5};
  ScriptedExpiredDialog dialog;
};

TEST_F(ExpiredAccounts, ListsAndRemovesTheExpiredAccountsOfTheView) {
  Open({{"old", 1, today - 3},
        {"never", 1, 0},
        {"this morning", 1, today + 0.25},
        {"tonight", 1, today + 0.9},
        {"hidden", 2, today - 1}});
  Filter({1});
  app::main_window::RemoveExpiredAccounts(controller, dialog, ask);
  EXPECT_EQ(dialog.lines,
            (std::vector<std::string>{"old - " + lx::ShortDateText(today - 3),
                                      "this morning - " + lx::ShortDateText(today + 0.25)}));
  EXPECT_EQ(app::main_window::TExpiredDialogTexts::RemoveCaption(2), "&Remove 2 expired accounts");
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"never", "tonight", "hidden"}));
  EXPECT_EQ(view.names, (std::vector<std::string>{"never", "tonight"}));
  EXPECT_EQ(SelectedName(), "never");
  EXPECT_TRUE(controller.Session().Info().Modified);
}

TEST_F(ExpiredAccounts, CancelChangesNothing) {
  Open({{"old", 0, today - 3}, {"new", 0, today + 3}});
  dialog.remove = false;
  app::main_window::RemoveExpiredAccounts(controller, dialog, ask);
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"old", "new"}));
  EXPECT_FALSE(controller.Session().Info().Modified);
}

TEST_F(ExpiredAccounts, RemovingEveryAccountLeavesNoneShown) {
  Open({{"a", 0, today - 3}, {"b", 0, today - 2}});
  app::main_window::RemoveExpiredAccounts(controller, dialog, ask);
  EXPECT_TRUE(ListNames().empty());
  EXPECT_EQ(controller.SelectedAccount(), nullptr);
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(ExpiredAccounts, NoneExpiredIsSaidWithoutTheDialog) {
  Open({{"soon", 0, today + 0.5 + kSecond}, {"exactly now", 0, today + 0.5}});
  app::main_window::RemoveExpiredAccounts(controller, dialog, ask);
  EXPECT_EQ(dialog.runs, 0);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "No expired accounts in list.");
  EXPECT_EQ(ask.Last().caption, "Information");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Information);
}

} // namespace
