// The command dispatcher: version, usage and unknown commands.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/terminal.h"
#include "support/cli_runner.h"

using testing_support::RunScript;

// Runs the whole dispatcher through RunScript and checks both the exit code and which stream each
// message goes to. The version goes to standard output with code 0; no arguments, or a command it
// does not know, give code 2 and a message on standard error.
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

// The second list names options that take a value and the third names flags that take none. A
// value is taken from the next word or from after "=", and words without "--" stay positional in
// their order. An undeclared option, or a value option left at the end with no value, must throw.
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

// Text as a file stores it is made safe to print. CR LF and a lone CR both become LF, and control
// bytes other than tab and newline become "?". The rest is converted to UTF-8. On failure the raw
// bytes are streamed so the failing input is visible.
TEST(Cli, TextFromFilesReachesTheTerminalWithoutControlCharacters) {
  struct Case {
    lx::AnsiString ansi;
    std::string shown;
  } cases[] = {
      {"a\r\nb\rc\nd", "a\nb\nc\nd"},               // every line break as the terminal's own
      {"x\x1b]0;owned\x07y", "x?]0;owned?y"},       // no escape sequence gets through
      {"tab\there \x7f\x81\x9d", "tab\there ???"},  // DEL and the unassigned C1 codes
      {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"}, // Windows-1252 letters as UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(cli::AnsiTerminalText(c.ansi), c.shown) << lx::AnsiBytes(c.ansi);
}

TEST(Cli, SystemTextReachesTheTerminalAsItIsButForControls) {
  struct Case {
    std::string utf8, shown;
  } cases[] = {
      {"caf\xC3\xA9.ack \xE2\x82\xAC \xF0\x9F\x94\x91",
       "caf\xC3\xA9.ack \xE2\x82\xAC \xF0\x9F\x94\x91"},
      {"a\r\nb\rc", "a\nb\nc"},
      {"x\x1b[2Jy\x7f", "x?[2Jy?"},
      {"C1 \xC2\x9B"
       "2J",
       "C1 ?"
       "2J"}, // a C1 control (CSI) encoded as UTF-8
      {"bare \x9B"
       "2J \xE9 \xC3",
       "bare ?2J ? ?"},                              // bytes outside a valid sequence
      {"long \xC0\xAF \xED\xA0\x80", "long ?? ???"}, // overlong form, surrogate
  };
  for (const auto& c : cases)
    EXPECT_EQ(cli::TerminalText(c.utf8), c.shown) << c.utf8;
}

// Each case feeds one typed line to CliAsk over a fresh Context. An empty line or end of input
// picks the default: Cancel for YesNoCancel and OkCancel, No for YesNo. Answers are taken
// regardless of case, "c" is expected to count as No where Cancel is not offered, and "yes" as Ok.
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
    const app::configuration::TTallowinOptions options;
    cli::Context ctx{{}, in, out, err, terminal, false, options};
    cli::CliAsk ask(ctx);
    EXPECT_EQ(ask.Show("Save changes now?", "Confirmation", lx::MsgKind::Confirmation, c.buttons),
              c.answer);
    // The prompt goes to the error stream as "caption: text" with a hint. The capital letter marks
    // the default: C for the three-button form, N for all others, OkCancel included.
    EXPECT_EQ(err.str(), std::string("Confirmation: Save changes now?") +
                             (c.buttons == lx::MsgButtons::YesNoCancel ? " [y/n/C] " : " [y/N] "));
  }
}
