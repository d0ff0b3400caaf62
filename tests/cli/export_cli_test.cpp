// tallowin-cli export: the flags, the checks of the file names before any passphrase, overwriting,
// and the defaults the real program takes from its options file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "lx/clock.h"
#include "lx/datetime_value.h"
#include "lx/safe_file.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"
#include "support/vault_file.h"

namespace fs = std::filesystem;

namespace {

using testing_support::CliRun;
using testing_support::RunScript;
using testing_support::ScriptedTerminal;

std::string Crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\r\n";
  return text;
}

class ExportCli : public testing::Test {
protected:
  void SetUp() override {
    lx::InstallClock(&clock_);
    tw::TAccountList list;
    auto add = [&](const char* name, const char* pass, lx::TDateTime expires) {
      auto a = std::make_unique<tw::TAccount>(lx::EncodeDate(2004, 5, 12));
      a->Name = name;
      a->Passphrase = pass;
      a->Memo = "two\r\nlines";
      a->Expires = expires;
      list.Add(std::move(a));
    };
    add("Home PC", "secret", 0);
    add("Old", "gone", lx::EncodeDate(2009, 1, 1));
    testing_support::ScriptedAsk ask;
    ASSERT_TRUE(testing_support::WriteEncryptedFile(vault, "password1", list, ask));
  }
  void TearDown() override { lx::InstallClock(nullptr); }

  CliRun Export(std::vector<std::string> extra, const std::string& input = "password1\n") {
    std::vector<std::string> args = {"export", vault, output};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunScript(args, input);
  }

  lx::FixedClock clock_{lx::EncodeDate(2010, 3, 4)};
  testing_support::TempDir tmp;
  std::string vault = tmp.File("v.ack"), output = tmp.File("out.txt");
};

TEST_F(ExportCli, WritesCsvWithPassphrasesForTheOwnerOnly) {
  auto run = Export({"--format", "csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Exported 2 of 2 accounts to " + output + "\n");
  EXPECT_EQ(lx::ReadWholeFile(output),
            Crlf({"Account,Username,Passphrase,Category,URL,Email,Note,Created,Expires,Memo",
                  "\"Home PC\",,secret,\"Category 1\",,,,12-05-2004,30-12-1899,two\\nlines",
                  "Old,,gone,\"Category 1\",,,,12-05-2004,01-01-2009,two\\nlines"}));
  struct stat st {};
  ASSERT_EQ(::stat(output.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ExportCli, FlagsTurnOptionsOff) {
  auto run = Export(
      {"--format", "text", "--no-passphrases", "--no-memo", "--no-summary", "--only-unexpired"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Exported 1 of 2 accounts to " + output + "\n");
  EXPECT_EQ(lx::ReadWholeFile(output),
            Crlf({"record 1", "Name: Home PC", "Username: ", "Passphrase: (suppressed)",
                  "Category: Category 1", "URL: ", "Email: ", "Note: ", "Created: 12-05-2004",
                  "Expires: never", "Memo: (suppressed)", "", "Total records exported: 1",
                  "---------------------------------------------"}));

  ASSERT_EQ(Export({"--force", "--delimiter", "\\t", "--no-passphrases"}).code, 0);
  EXPECT_NE(lx::ReadWholeFile(output).find("Old\t\t(suppressed)\t\"Category 1\"\t"),
            std::string::npos);
}

TEST_F(ExportCli, TemplateFormats) {
  const std::string tpl = tmp.File("t.tpl");
  lx::WriteFileAtomically(tpl, "<ACCOUNT>\r\n__ACNUMBER__ __ACNAME__ __ACMEMO__\r\n</ACCOUNT>\r\n");
  auto run = Export({"--format", "html-template", "--template", tpl});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(lx::ReadWholeFile(output),
            Crlf({"1 Home PC two<BR>", "lines", "2 Old two<BR>", "lines"}));
}

// A script learns of a bad name before it hands over a passphrase, and nothing is written.
TEST_F(ExportCli, BadNamesAreRefusedBeforeThePassphrase) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"export", vault, "OUT", "--format", "text-template"},
       2,
       "tallowin-cli: --format text-template needs --template FILE\nusage: tallowin-cli export"},
      {{"export", vault, "OUT", "--format", "html-template", "--template", "none.tpl"},
       1,
       "Error: Template file does not exist or filename is blank:\nnone.tpl\n"},
      {{"export", vault, "OUT", "--template", "none.tpl"},
       2,
       "tallowin-cli: --template goes with --format text-template or html-template\n"},
      {{"export", vault, ""}, 2, "Error: Output file name must not be left blank\n"},
      {{"export", vault, tmp.File("no/such/out.txt")}, 1, "Error: Invalid output file name\n"},
      {{"export", vault, tmp.File("a:b")}, 1, "Error: Invalid output file name\n"},
      {{"export", vault, tmp.Path().string()}, 1, "Error: Invalid output file name\n"},
      {{"export", vault, "OUT", "--delimiter", ""}, 2, "Error: Delimiter not specified.\n"},
      {{"export", vault, "OUT", "--format", "pdf"},
       2,
       "tallowin-cli: unknown export format \"pdf\"\n"},
      {{"export", vault, vault, "--force"},
       1,
       "tallowin-cli: the export would replace the password file \"" + vault + "\" itself\n"},
  };
  const std::string before = lx::ReadWholeFile(vault);
  for (auto& c : cases) {
    for (auto& a : c.args)
      if (a == "OUT") a = output;
    auto run = RunScript(c.args, "password1\n");
    EXPECT_EQ(run.code, c.code) << c.message;
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
    EXPECT_EQ(run.err.find("Passphrase"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(output));
  }
  EXPECT_EQ(lx::ReadWholeFile(vault), before);
}

TEST_F(ExportCli, AnExistingOutputIsReplacedOnlyWithForceOrAYes) {
  lx::WriteFileAtomically(output, "keep");
  auto refused = Export({});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "tallowin-cli: \"" + output + "\" was not overwritten (use --force)\n");
  EXPECT_EQ(lx::ReadWholeFile(output), "keep");

  for (bool yes : {false, true}) {
    ScriptedTerminal terminal({"password1"});
    terminal.answers = {yes};
    auto run = testing_support::RunAtTerminal({"export", vault, output}, terminal);
    ASSERT_EQ(terminal.questions.size(), 1u);
    EXPECT_EQ(terminal.questions[0],
              "Confirm overwrite: Output file already exists. Overwrite the existing file?");
    EXPECT_EQ(run.code, yes ? 0 : 1);
    EXPECT_EQ(lx::ReadWholeFile(output) == "keep", !yes);
  }

  lx::WriteFileAtomically(output, "keep");
  EXPECT_EQ(Export({"--force"}).code, 0);
  EXPECT_NE(lx::ReadWholeFile(output), "keep");
}

TEST_F(ExportCli, AWrongPassphraseWritesNothing) {
  auto run = Export({}, "wrong pass\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_FALSE(fs::exists(output));
}

#ifdef TALLOWIN_CLI
// The real program, as a portable copy whose options file lies beside it.
TEST_F(ExportCli, TheProgramTakesItsDefaultsFromTheOptionsFile) {
  const fs::path program = tmp.Path() / "tallowin-cli";
  fs::copy_file(TALLOWIN_CLI, program);
  lx::WriteFileAtomically(tmp.File("tallowin.ini"),
                          "[ExportOptions]\r\nExport_Format=6\r\nDateFormat=yyyy\r\n"
                          "IncludePass=0\r\nOnlyUnexpired=1\r\nDelimiter=\\t\r\n");
  auto exportWith = [&](const std::string& flags) {
    const std::string command =
        "cd '" + tmp.Path().string() +
        "' && printf 'password1\\n' | ./tallowin-cli export v.ack out.txt " + flags + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      said += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << said;
    return lx::ReadWholeFile(output);
  };
  // The INI format, the year pattern, unexpired accounts only, and passphrases all the same.
  EXPECT_EQ(exportWith(""),
            Crlf({"[Tallowin export]", "ExportedBy=Tallowin 1.1", "OriginalFilename=" + vault,
                  "OriginalComment=", "Record-Count=1", "", "[Record 1]", "Account-Name=Home PC",
                  "Username=", "Passphrase=secret", "Category=Category 1",
                  "URL=", "Email=", "Note=", "Created=2004", "Expires=never"}));
  EXPECT_EQ(exportWith("--force --format csv").substr(0, 28), "Account\tUsername\tPassphrase\t");
}
#endif

} // namespace
