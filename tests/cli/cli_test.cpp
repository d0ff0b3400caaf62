// The command dispatcher: version, usage and unknown commands.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/terminal.h"

namespace {
struct Run {
  int code;
  std::string out, err;
};
Run Cli(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  cli::StreamPassphrases source(in);
  int code = cli::RunCli(args, in, out, err, source);
  return {code, out.str(), err.str()};
}
} // namespace

TEST(Cli, VersionUsageAndUnknownCommands) {
  auto v = Cli({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "Tallowin 1.1\n");

  auto none = Cli({});
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("usage: tallowin-cli"), std::string::npos);

  auto bad = Cli({"frobnicate"});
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
