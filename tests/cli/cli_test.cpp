// The command dispatcher: version, usage and unknown commands.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/terminal.h"
#include "support/cli_runner.h"

using testing_support::RunScript;

TEST(Cli, VersionUsageAndUnknownCommands) {
  auto v = RunScript({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "Tallowin 1.1\n");

  auto none = RunScript({});
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("usage: tallowin-cli"), std::string::npos);

  auto bad = RunScript({"frobnicate"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("unknown command \"frobnicate\""), std::string::npos);
}

TEST(Cli, ParseArgsSplitsOptionsAndRejectsUnknownOnes) {
  auto p = cli::ParseArgs({"a", "--algorithm", "idea", "--force", "b", "--comment=x y"},
                          {"algorithm", "comment"}, {"force"});
  EXPECT_EQ(p.positional, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.Value("algorithm"), "idea");
  EXPECT_EQ(p.Value("comment"), "x y");
  EXPECT_TRUE(p.Has("force"));
  EXPECT_THROW(cli::ParseArgs({"--bogus"}, {}, {}), std::exception);
  EXPECT_THROW(cli::ParseArgs({"--algorithm"}, {"algorithm"}, {}), std::exception);
}

TEST(Cli, TextFromFilesReachesTheTerminalWithoutControlCharacters) {
  struct Case {
    std::string ansi, shown;
  } cases[] = {
      {"a\r\nb\rc\nd", "a\nb\nc\nd"},               // every line break as the terminal's own
      {"x\x1b]0;owned\x07y", "x?]0;owned?y"},       // no escape sequence gets through
      {"tab\there \x7f\x81\x9d", "tab\there ???"},  // DEL and the unassigned C1 codes
      {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"}, // Windows-1252 letters as UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(cli::TerminalText(c.ansi), c.shown) << c.ansi;
}

TEST(Cli, ATerminalAnswersEachKindOfQuestion) {
  struct Case {
    const char* typed;
    lx::MsgButtons buttons;
    lx::MsgAnswer answer;
  };
  const Case cases[] = {
      {"y\n", lx::MsgButtons::YesNoCancel, lx::MsgAnswer::Yes},
      {"n\n", lx::MsgButtons::YesNoCancel, lx::MsgAnswer::No},
      {"c\n", lx::MsgButtons::YesNoCancel, lx::MsgAnswer::Cancel},
      {"\n", lx::MsgButtons::YesNoCancel, lx::MsgAnswer::Cancel},
      {"", lx::MsgButtons::YesNoCancel, lx::MsgAnswer::Cancel},
      {"Y\n", lx::MsgButtons::YesNo, lx::MsgAnswer::Yes},
      {"c\n", lx::MsgButtons::YesNo, lx::MsgAnswer::No},
      {"\n", lx::MsgButtons::OkCancel, lx::MsgAnswer::Cancel},
      {"yes\n", lx::MsgButtons::OkCancel, lx::MsgAnswer::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::istringstream in(c.typed);
    std::ostringstream out, err;
    cli::TerminalPassphrases terminal(in, err);
    const app::TTallowinOptions options;
    cli::Context ctx{{}, in, out, err, terminal, false, options};
    cli::CliAsk ask(ctx);
    EXPECT_EQ(ask.Show("Save changes now?", "Confirmation", lx::MsgKind::Confirmation, c.buttons),
              c.answer);
    EXPECT_EQ(err.str(), std::string("Confirmation: Save changes now?") +
                             (c.buttons == lx::MsgButtons::YesNoCancel ? " [y/n/C] " : " [y/N] "));
  }
}
