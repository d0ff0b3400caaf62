// What every command of tallowin-cli shares: output that never arrived fails the run, a usage
// error ends with 2 and a message, and names reach the terminal's messages without controls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "cli/output.h"
#include "support/cli_runner.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunScript;
using testing_support::RunScriptTo;

constexpr const char* kFullDisk = "tallowin-cli: standard output: No space left on device\n";

class ExitCodes : public testing::Test {
protected:
  ExitCodes() {
    auto created = RunScript({"new", vault, "--no-encryption"});
    EXPECT_EQ(created.code, 0) << created.err;
    auto loaded = RunScript({"load", vault, "--force"},
                            R"({"Encrypted": false, "Accounts": [{"Name": "Mail"}]})"
                            "\n");
    EXPECT_EQ(loaded.code, 0) << loaded.err;
  }
  std::string File(const std::string& name) const { return tmp.File(name); }

  testing_support::TempDir tmp;
  const std::string vault = tmp.File("vault.ack");
};

// The output buffer is far larger than what these commands print: the failure shows only when
// the output is flushed at the end.
TEST_F(ExitCodes, EveryCommandThatPrintsFailsOnAFullDisk) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"--version"},
      {"generate", "--count", "3"},
      {"info", vault},
      {"list", vault},
      {"dump", vault},
      {"show", vault, "Mail"},
      {"search", vault, "mail"},
      {"list", vault, "--json"},
      {"show", vault, "Mail", "--json"},
      {"search", vault, "mail", "--json"},
      {"info", vault, "--json"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    cli::FdOutputBuffer buffer(full);
    std::ostream out(&buffer);
    auto run = RunScriptTo(out, args);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, kFullDisk);
  }
  // More than the buffer holds: the first failed write is reported, once.
  cli::FdOutputBuffer buffer(full);
  std::ostream out(&buffer);
  auto many = RunScriptTo(out, {"generate", "--count", "5000", "--length", "20-20"});
  EXPECT_EQ(many.code, 1);
  EXPECT_EQ(many.err, kFullDisk);
  ::close(full);
}

// A stream that refuses every byte and says nothing of why.
class RefusingBuffer : public std::streambuf {
protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ExitCodes, OutputThatFailsWithoutAReasonIsAnInputOutputError) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  auto run = RunScriptTo(out, {"list", vault});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "tallowin-cli: standard output: Input/output error\n");

  // A command that has failed keeps its own exit code.
  std::ostream again(&refusing);
  auto usage = RunScriptTo(again, {"--help"});
  EXPECT_EQ(usage.code, 1);
  std::ostream quiet(&refusing);
  EXPECT_EQ(RunScriptTo(quiet, {"info"}).code, 2);
}

TEST_F(ExitCodes, UsageErrorsEndWith2AndSayWhy) {
  std::ofstream(File("in.csv")) << "Name,Username\nx,y\n";
  const std::string csv = File("in.csv"), out = File("out.csv");
  const std::vector<std::vector<std::string>> cases = {
      {"info", ""},
      {"list", ""},
      {"show", "", "Mail"},
      {"dump", ""},
      {"new", ""},
      {"passwd", ""},
      {"load", ""},
      {"merge", "", vault},
      {"merge", vault, ""},
      {"export", "", out},
      {"export", vault, ""},
      {"export", vault, out, "--delimiter", ""},
      {"export", vault, out, "--delimiter="},
      {"export", vault, out, "--format", "text-template"},
      {"import", "", csv},
      {"import", vault, ""},
      {"import", vault, csv, "--delimiter", ""},
      {"import", vault, csv, "--delimiter", "$ZZ"},
      {"import", vault, csv, "--date-format", "QQQ"},
      {"import", vault, csv, "--date-format", "dd.mm"},
      {"encrypt", ""},
      {"decrypt", csv, ""},
      {"list", vault, "--bogus"},
      {"dump", vault, "--bogus"},
      {"merge", vault, vault, "--log"},
      {"generate", "--length", "9"},
      {"generate", "--count", "0"},
      {"generate", "--pattern", ""},
      {"search", "", "x"},
      {"search", vault, "x", "--field"},
      {"add", "", "New"},
      {"add", vault},
      {"add", vault, "New", "--generate", "--length", "9"},
      {"edit", "", "Mail", "--note", "x"},
      {"edit", vault, "Mail", "--index", "x", "--note", "n"},
      {"rm", "", "Mail", "--force"},
      {"rm", vault, "Mail", "--index"},
      {"show", vault, "Mail", "--index", "-1"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args)
      shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    auto run = RunScript(args, "pw\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(
      RunScript({"info", ""}).err,
      "tallowin-cli: An empty argument names no file.\nusage: tallowin-cli info FILE [--json]\n");

  // Date formats that name a day, a month and a year pass on to the file's import.
  for (const char* format : {"dmy", "YMD", "m/d/y h:n", "ms since 1970"}) {
    SCOPED_TRACE(format);
    auto run = RunScript({"import", vault, File("none.csv"), "--date-format", format});
    EXPECT_EQ(run.code, 1) << run.err;
  }
}

// A name holding an escape sequence reaches standard error with its controls as "?".
TEST_F(ExitCodes, NamesInMessagesCannotControlTheTerminal) {
  const std::string odd = File("a\x1b]0;owned\x07\x1b[31m");
  std::ofstream(odd) << "x";
  std::ofstream(odd + ".vxc") << "x";
  const std::vector<std::vector<std::string>> cases = {
      {"load", odd},
      {"new", odd, "--no-encryption"},
      {"encrypt", odd},
      {"merge", vault, vault + ".copy", "--log", odd + "/log.txt"},
      {"show", vault, "\x1b[2J"},
      {"rm", vault, "\x1b[2J", "--force"},
      {"search", vault, "x", "--field", "\x1b[2J"},
      {"add", vault, "x", "--category", "\x1b[2J"},
  };
  std::filesystem::copy_file(vault, vault + ".copy");
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    auto run = RunScript(args, "{}\n");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
  }
  EXPECT_NE(RunScript({"load", odd}).err.find("a?]0;owned??[31m\" already exists"),
            std::string::npos);
}

// A new file the disk refuses is reported once, not again by Auto Save.
TEST_F(ExitCodes, AFailedNewFileIsReportedOnce) {
  const std::string file = File("refused.ack");
  std::string err;
  int code;
  {
    testing_support::FileSizeLimit limit(64);
    auto run = RunScript({"new", file, "--no-encryption"});
    code = run.code;
    err = run.err;
  }
  EXPECT_EQ(code, 1);
  const std::string message = "Error: Unexpected error saving password file";
  ASSERT_NE(err.find(message), std::string::npos) << err;
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
