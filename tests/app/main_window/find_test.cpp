// Finding accounts: the account test, the find walk through the view, Find All and the dialog's
// rules, with a scripted dialog over the main window's controller.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "app/main_window/find.h"
#include "support/main_controller_fixture.h"

namespace {

using app::configuration::TFindOptions;
using app::main_window::TFindDialogEnd;

TFindOptions LookIn(std::initializer_list<std::size_t> members, bool all = false,
                    bool matchCase = false) {
  TFindOptions o;
  o.LookInAll = all;
  o.MatchCase = matchCase;
  for (std::size_t m : members)
    o.LookIn.set(m);
  return o;
}

TEST(AccountMatches, LooksInTheChosenFieldsWithOrWithoutCase) {
  tw::TAccount a(0);
  a.Name = "John SMITH";
  a.Username = "jsmith";
  a.Passphrase = "Tr0ub4dor";
  a.URL = "https://bank.example";
  a.Email = "john@mail.example";
  a.Note = "savings";
  a.Memo = "PIN in the drawer";
  a.Category = 3;
  struct Case {
    const char* text;
    TFindOptions options;
    bool matches;
  } cases[] = {
      {"smith", LookIn({app::configuration::liAccountNames}), true},
      {"smith", LookIn({app::configuration::liAccountNames}, false, true), false},
      {"SMITH", LookIn({app::configuration::liAccountNames}, false, true), true},
      // URL and e-mail only with all fields.
      {"bank", LookIn({app::configuration::liUsernames}), false},
      {"bank", LookIn({}, true), true},
      {"mail.example", LookIn({0, 1, 2, 3}), false},
      {"mail.example", LookIn({}, true), true},
      {"drawer", LookIn({app::configuration::liNoteAndMemo}), true},
      {"savings", LookIn({app::configuration::liNoteAndMemo}), true},
      {"tr0ub", LookIn({app::configuration::liPassphrases}), true},
      {"tr0ub", LookIn({app::configuration::liAccountNames, app::configuration::liUsernames}),
       false},
      {"smith", LookIn({}), false},
      // Members beyond the four fields search nothing.
      {"smith", LookIn({4, 5, 6, 7}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::main_window::AccountMatches(
                  a, app::main_window::TSearchText(lx::AnsiString(c.text), c.options.MatchCase),
                  c.options),
              c.matches)
        << c.text;
}

TEST(AccountMatches, FoldsTheFileCharacterSetsLetters) {
  tw::TAccount a(0);
  a.Name = "\xC9"
           "COLE \x8A"
           "KODA"; // ÉCOLE ŠKODA
  const TFindOptions o = LookIn({app::configuration::liAccountNames});
  EXPECT_TRUE(app::main_window::AccountMatches(a,
                                               app::main_window::TSearchText("\xE9"
                                                                             "cole",
                                                                             false),
                                               o));
  EXPECT_TRUE(app::main_window::AccountMatches(a,
                                               app::main_window::TSearchText("\x9A"
                                                                             "koda",
                                                                             false),
                                               o));
  EXPECT_FALSE(app::main_window::AccountMatches(a,
                                                app::main_window::TSearchText("\xE9"
                                                                              "cole",
                                                                              true),
                                                o));
}

TEST(FindDialogController, ButtonsNeedATextAndFieldBoxesCountOnlyForSpecificFields) {
  app::main_window::TFindDialogController d({}, LookIn({}, true));
  EXPECT_FALSE(d.FindEnabled());
  EXPECT_FALSE(d.FieldBoxesEnabled());
  d.Text = "x";
  d.Options.LookInAll = false;
  EXPECT_TRUE(d.FindEnabled());
  EXPECT_TRUE(d.FieldBoxesEnabled());
}

// Ends with the queued button after setting the queued text and options; records what it was
// opened with.
struct ScriptedFindDialog : app::main_window::IFindDialog {
  struct Step {
    TFindDialogEnd end;
    std::string text;
    std::optional<TFindOptions> options;
  };
  TFindDialogEnd Run(lx::AnsiString& text, TFindOptions& options) override {
    openedWith.push_back(std::string(lx::AnsiBytes(text)));
    if (steps.empty()) {
      ADD_FAILURE() << "find dialog not expected";
      return TFindDialogEnd::Close;
    }
    Step s = steps.front();
    steps.pop_front();
    // A dialog that is closed stores nothing; the stand-in changes the copies anyway, which the
    // caller must then ignore.
    text = lx::AnsiString(s.text.data(), s.text.size());
    if (s.options) options = *s.options;
    return s.end;
  }
  std::deque<Step> steps;
  std::vector<std::string> openedWith;
};

class Find : public testing_support::MainControllerFixture {
protected:
  // Accounts "a0" to "a<n-1>"; those at `hits` hold "needle" in their name.
  void OpenWithHits(int n, std::initializer_list<int> hits) {
    std::vector<testing_support::AccountSpec> accounts;
    for (int i = 0; i < n; ++i)
      accounts.push_back({"a" + std::to_string(i)});
    for (int h : hits)
      accounts[static_cast<std::size_t>(h)].name += " needle";
    Open(accounts);
  }
  void Search(const char* text, TFindDialogEnd end = TFindDialogEnd::Find) {
    dialog.steps.push_back({end, text, findOptions});
    finder->OpenFindDialog();
  }
  int Selected() const { return controller.SelectedPosition(); }
  std::string NotFound(const char* text) const {
    return std::string("Text not found: \"") + text + "\"";
  }

  TFindOptions findOptions = LookIn({app::configuration::liAccountNames});
  TFindOptions stored = LookIn({});
  ScriptedFindDialog dialog;
  std::unique_ptr<app::main_window::TFinder> finder =
      std::make_unique<app::main_window::TFinder>(controller, stored, ask, dialog);
};

TEST_F(Find, WalkFromTheStartingPointToTheNextMatch) {
  constexpr int kNotFound = -2;
  struct Case {
    bool entireScope, wrapAround;
    int selected; // -1: none
    std::initializer_list<int> hits;
    int expected;
  } cases[] = {
      // The shown account is examined first.
      {false, false, 2, {2, 4}, 2},    {false, false, 2, {4}, 4},
      {true, false, 3, {1, 4}, 1},     {false, false, 3, {1}, kNotFound},
      {false, true, 3, {1}, 1},        {false, false, 4, {}, kNotFound},
      {false, true, 4, {}, kNotFound}, {false, true, 4, {4}, 4},
      {false, false, -1, {0}, 0},      {true, true, -1, {3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scope " << c.entireScope << " wrap " << c.wrapAround
                                    << " from " << c.selected);
    OpenWithHits(5, c.hits);
    if (c.selected >= 0)
      controller.SelectPosition(c.selected);
    else
      controller.UnselectAccount();
    findOptions.EntireScope = c.entireScope;
    findOptions.WrapAround = c.wrapAround;
    ask.shown.clear();
    finder = std::make_unique<app::main_window::TFinder>(controller, stored, ask, dialog);
    Search("NEEDLE");
    if (c.expected == kNotFound) {
      ASSERT_EQ(ask.shown.size(), 1u);
      EXPECT_EQ(ask.Last().text, NotFound("NEEDLE"));
      EXPECT_EQ(ask.Last().caption, "Information");
      EXPECT_EQ(ask.Last().kind, lx::MsgKind::Information);
      EXPECT_TRUE(finder->FindRestart());
    } else {
      EXPECT_TRUE(ask.shown.empty());
      EXPECT_EQ(Selected(), c.expected);
      EXPECT_EQ(finder->FindPosition(), c.expected);
      EXPECT_FALSE(finder->FindRestart());
    }
  }
}

TEST_F(Find, FindNextContinuesAfterTheLastMatchAndWrapsOnlyWhenAllowed) {
  OpenWithHits(6, {1, 4});
  findOptions.EntireScope = true;
  Search("needle");
  EXPECT_EQ(Selected(), 1);
  // Moving by hand does not move the search.
  controller.SelectPosition(5);
  finder->FindNextCommand();
  EXPECT_EQ(Selected(), 4);
  // Without wrap-around the end is the end...
  finder->FindNextCommand();
  EXPECT_EQ(ask.Last().text, NotFound("needle"));
  EXPECT_EQ(Selected(), 4);
  // ...and the next Find Next asks again.
  dialog.steps.push_back({TFindDialogEnd::Close, "", std::nullopt});
  finder->FindNextCommand();
  EXPECT_EQ(dialog.openedWith.back(), "needle");

  // A new text from the dialog continues after the previous match too, not from the top.
  findOptions.WrapAround = true;
  Search("needle");
  EXPECT_EQ(Selected(), 1);
  Search("a");
  EXPECT_EQ(Selected(), 2);
  Search("needle");
  EXPECT_EQ(Selected(), 4);
  finder->FindNextCommand();
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(dialog.steps.empty());
}

TEST_F(Find, WrapAroundExaminesTheStartingAccountAgainBeforeGivingUp) {
  OpenWithHits(3, {1});
  findOptions.WrapAround = true;
  Search("needle");
  EXPECT_EQ(Selected(), 1);
  // The only match is found again from itself.
  finder->FindNext();
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(Find, TheDialogStoresItsValuesOnlyWhenAFindButtonEndsIt) {
  OpenWithHits(3, {2});
  TFindOptions other = LookIn({app::configuration::liPassphrases}, false, true);
  dialog.steps.push_back({TFindDialogEnd::Close, "ignored", other});
  finder->OpenFindDialog();
  EXPECT_EQ(finder->FindText(), "");
  EXPECT_EQ(stored.LookIn, LookIn({}).LookIn);

  Search("needle");
  EXPECT_EQ(finder->FindText(), "needle");
  EXPECT_EQ(stored.LookIn, findOptions.LookIn);
  EXPECT_EQ(Selected(), 2);
  // The dialog opens with the last text.
  Search("needle");
  EXPECT_EQ(dialog.openedWith.back(), "needle");
}

TEST_F(Find, CommandsOnNothingAreRefusedWithoutOpeningTheDialog) {
  finder->OpenFindDialog();
  finder->FindNextCommand();
  ASSERT_EQ(ask.shown.size(), 2u);
  EXPECT_EQ(ask.Last().caption, "Warning");
  EXPECT_TRUE(dialog.openedWith.empty());
}

TEST_F(Find, FindAllShowsTheMatchesAsAFilterThatClearFilterEnds) {
  OpenWithHits(10, {2, 5, 9});
  Filter({1}); // hides every account; Find All searches the whole list again
  EXPECT_FALSE(controller.Filtered());
  Search("needle", TFindDialogEnd::FindAll);
  EXPECT_EQ(view.names, (std::vector<std::string>{"a2 needle", "a5 needle", "a9 needle"}));
  EXPECT_TRUE(controller.Filtered());
  EXPECT_TRUE(view.enabled[app::main_window::TMainCommand::ClearFilter]);
  EXPECT_EQ(Selected(), 0);
  EXPECT_FALSE(finder->FindRestart());

  controller.Execute(app::main_window::TMainCommand::ClearFilter);
  EXPECT_EQ(view.names.size(), 10u);
  EXPECT_FALSE(view.enabled[app::main_window::TMainCommand::ClearFilter]);
}

TEST_F(Find, FindAllWithoutAMatchLeavesTheViewAsItWas) {
  OpenWithHits(4, {});
  Search("needle", TFindDialogEnd::FindAll);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "Could not find any records matching: \"needle\"");
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::Ok);
  EXPECT_EQ(view.names.size(), 4u);
  EXPECT_FALSE(controller.Filtered());
  EXPECT_TRUE(finder->FindRestart());
}

TEST_F(Find, FindNextSearchesOnlyTheFilteredView) {
  Open({{"one needle", 1}, {"two needle", 2}, {"three needle", 1}});
  Filter({1});
  findOptions.EntireScope = true;
  findOptions.WrapAround = true;
  Search("needle");
  EXPECT_EQ(SelectedName(), "one needle");
  finder->FindNext();
  EXPECT_EQ(SelectedName(), "three needle");
  finder->FindNext();
  EXPECT_EQ(SelectedName(), "one needle");
}

} // namespace
