// tallowin-cli add, edit and rm end to end: the fields they store, the order in which they read
// standard input, names matched without regard to case, ambiguous and duplicate names, the
// questions at a terminal and the refusals in a script, which leave the file as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "lx/clock.h"
#include "lx/file_lock.h"
#include "lx/safe_file.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::CliRun;
using testing_support::RunAtTerminal;
using testing_support::RunScript;
using testing_support::ScriptedTerminal;

constexpr const char* kPass = "secret pw\n";
const lx::TDateTime kNow = lx::EncodeDate(2024, 5, 17) + lx::EncodeTime(10, 30, 0, 0);

// Four accounts; "Mail" and "mail" share a name without regard to case.
constexpr const char* kDocument = R"({"Encrypted": true, "Accounts": [
    {"Name": "Mail", "Username": "joe", "Passphrase": "old one", "URL": "http://mail.example",
     "Memo": "first\r\n", "Category": 4, "Created": 38000},
    {"Name": "Bank", "Username": "j.doe", "Passphrase": "1234", "Category": 29,
     "Expires": {"Local": "2030-01-01T00:00:00"}},
    {"Name": "mail", "Username": "ann", "Passphrase": "ann's"},
    {"Name": "Caf\u00e9", "Note": "coffee"}]})";

class CliAccounts : public testing::Test {
protected:
  CliAccounts() {
    lx::InstallClock(&clock);
    Load();
  }
  ~CliAccounts() override { lx::InstallClock(nullptr); }

  // The file as the document above makes it, whatever it holds now.
  void Load() {
    auto loaded = RunScript({"load", file, "--force"}, std::string(kDocument) + "\n" + kPass);
    EXPECT_EQ(loaded.code, 0) << loaded.err;
  }

  json Accounts() {
    auto dumped = RunScript({"dump", file}, kPass);
    EXPECT_EQ(dumped.code, 0) << dumped.err;
    return json::parse(dumped.out)["Accounts"];
  }
  std::string Names() { return RunScript({"list", file}, kPass).out; }

  lx::FixedClock clock{kNow};
  testing_support::TempDir tmp;
  const std::string file = tmp.File("accounts.ack");
};

TEST_F(CliAccounts, AddStoresTheFieldsAsTheAccountEditorDoes) {
  auto added =
      RunScript({"add", file, "  Shop\t ", "--user", "sam", "--url", "https://shop.example",
                 "--email", "sam@example.org", "--note", "n\xC3\xB6te", "--category", "category 3",
                 "--expires", "2030-06-01", "--memo-stdin"},
                std::string(kPass) + "new p\xC3\xA4ss\nline 1\nline 2\r\nlast");
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out, "");
  EXPECT_EQ(added.err, "");
  EXPECT_EQ(Names(), "Mail\nBank\nmail\nCaf\xC3\xA9\nShop\n");
  const json shop = Accounts()[4];
  EXPECT_EQ(shop["Name"], "Shop"); // trimmed
  EXPECT_EQ(shop["Username"], "sam");
  EXPECT_EQ(shop["Passphrase"], "new p\xC3\xA4ss");
  EXPECT_EQ(shop["URL"], "https://shop.example");
  EXPECT_EQ(shop["Email"], "sam@example.org");
  EXPECT_EQ(shop["Note"], "n\xC3\xB6te");
  EXPECT_EQ(shop["Category"], 2);
  EXPECT_EQ(shop["Memo"], "line 1\r\nline 2\r\nlast\r\n");
  EXPECT_EQ(shop["Created"]["Value"], kNow);
  // The date named, at the present time of day, as the editor's picker keeps it.
  EXPECT_EQ(shop["Expires"]["Local"], "2030-06-01T10:30:00");
  // The file's backup is the file before the change.
  EXPECT_TRUE(std::filesystem::exists(file + ".bak"));
}

TEST_F(CliAccounts, AddAndEditTakeEachWayOfNamingAValue) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    const char* member;
    json value;
  };
  const Case cases[] = {
      {"category by number", {"add", file, "A", "--category", "30"}, "p\n", "Category", 29},
      {"category by name", {"add", file, "A", "--category", "CATEGORY 7"}, "p\n", "Category", 6},
      {"no category named", {"add", file, "A"}, "p\n", "Category", 0},
      {"an empty passphrase", {"add", file, "A"}, "\n", "Passphrase", ""},
      {"no memo", {"add", file, "A"}, "p\n", "Memo", ""},
      {"an empty memo", {"add", file, "A", "--memo-stdin"}, "p\n", "Memo", ""},
      {"never expires", {"add", file, "A", "--expires", "never"}, "p\n", "Expires", 0.0},
      {"expiry cleared", {"edit", file, "Bank", "--expires", "never"}, "", "Expires", 0.0},
      {"user cleared", {"edit", file, "Bank", "--user", ""}, "", "Username", ""},
      {"passphrase typed", {"edit", file, "Bank", "--passphrase"}, "x y\n", "Passphrase", "x y"},
      {"memo replaced",
       {"edit", file, "Bank", "--memo-stdin"},
       "a\n\nb\n",
       "Memo",
       "a\r\n\r\nb\r\n"},
      {"category kept", {"edit", file, "Bank", "--note", "n"}, "", "Category", 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    auto run = RunScript(c.args, kPass + c.input);
    ASSERT_EQ(run.code, 0) << run.err;
    const json accounts = Accounts();
    const json& changed = c.args[0] == "add" ? accounts.back() : accounts[1];
    if (std::string(c.member) == "Expires")
      EXPECT_EQ(changed["Expires"]["Value"], c.value);
    else
      EXPECT_EQ(changed[c.member], c.value);
  }
}

TEST_F(CliAccounts, GeneratedPassphrasesAreStoredAndNeverShown) {
  // The passphrase is not read, so what follows the file's passphrase is all memo.
  auto added = RunScript({"add", file, "Gen", "--generate", "--pattern", "##-##", "--memo-stdin"},
                         std::string(kPass) + "not a passphrase\n");
  ASSERT_EQ(added.code, 0) << added.err;
  auto edited = RunScript({"edit", file, "Bank", "--generate", "--length", "24-24"}, kPass);
  ASSERT_EQ(edited.code, 0) << edited.err;
  const json accounts = Accounts();
  const std::string gen = accounts[4]["Passphrase"], bank = accounts[1]["Passphrase"];
  // The pattern "##-##": two digits, a hyphen, two digits.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  EXPECT_TRUE(gen.size() == 5 && digit(gen[0]) && digit(gen[1]) && gen[2] == '-' && digit(gen[3]) &&
              digit(gen[4]))
      << gen;
  EXPECT_EQ(accounts[4]["Memo"], "not a passphrase\r\n");
  EXPECT_EQ(bank.size(), 24u);
  for (const CliRun& run : {added, edited}) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliAccounts, EditChangesOnlyWhatItNames) {
  const json before = Accounts();
  auto run = RunScript({"edit", file, "BANK", "--name", "Savings", "--url", "https://bank.example"},
                       kPass);
  ASSERT_EQ(run.code, 0) << run.err;
  json after = Accounts();
  EXPECT_EQ(after[1]["Name"], "Savings");
  EXPECT_EQ(after[1]["URL"], "https://bank.example");
  after[1]["Name"] = before[1]["Name"];
  after[1]["URL"] = before[1]["URL"];
  EXPECT_EQ(after, before);

  // A name differing from its own only in letter case is no duplicate.
  ASSERT_EQ(RunScript({"edit", file, "savings", "--name", "SAVINGS"}, kPass).code, 0);
  EXPECT_EQ(Names(), "Mail\nSAVINGS\nmail\nCaf\xC3\xA9\n");
}

TEST_F(CliAccounts, AnAmbiguousNameIsRefusedWithItsCandidates) {
  const std::string candidates = "tallowin-cli: 2 accounts are named \"MAIL\":\n"
                                 "  --index 1  Mail (user joe, http://mail.example)\n"
                                 "  --index 3  mail (user ann)\n"
                                 "tallowin-cli: name one of them with --index N\n";
  const std::vector<std::vector<std::string>> commands = {
      {"show", file, "MAIL"},
      {"show", file, "MAIL", "--json"},
      {"edit", file, "MAIL", "--note", "x"},
      {"rm", file, "MAIL", "--force"},
  };
  const std::string bytes = lx::ReadWholeFile(file);
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    auto run = RunScript(args, kPass);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, candidates);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(lx::ReadWholeFile(file), bytes);

  // --index picks one; the other stays.
  auto shown = RunScript({"show", file, "MAIL", "--index", "3"}, kPass);
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("Username:    ann\n"), std::string::npos) << shown.out;
  ASSERT_EQ(RunScript({"rm", file, "MAIL", "--index", "3", "--force"}, kPass).code, 0);
  EXPECT_EQ(Names(), "Mail\nBank\nCaf\xC3\xA9\n");
  // Names match as the window matches them: letters of the file's character set fold too.
  ASSERT_EQ(RunScript({"rm", file, "CAF\xC3\x89", "--force"}, kPass).code, 0);
  EXPECT_EQ(Names(), "Mail\nBank\n");
}

TEST_F(CliAccounts, RefusalsSayWhyAndLeaveTheFileAsItWas) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string input; // after the file's passphrase
    int code;
    std::string err;
  };
  const std::string kUsageStart = "\nusage: tallowin-cli ";
  const Case cases[] = {
      {"a duplicate name from a script",
       {"add", file, "bank"},
       "p\n",
       1,
       "tallowin-cli: another account is named \"bank\" (--allow-duplicate allows a second one)\n"},
      {"a rename onto another account's name",
       {"edit", file, "Bank", "--name", "CAF\xC3\x89"},
       "",
       1,
       "tallowin-cli: another account is named \"CAF\xC3\x89\" (--allow-duplicate allows a second "
       "one)\n"},
      {"a blank name", {"add", file, " \t "}, "p\n", 2, "Account name cannot be left blank."},
      {"a name outside Windows-1252",
       {"add", file, "\xE5\x90\x8D"},
       "p\n",
       2,
       "The account name holds a character Windows-1252 cannot hold"},
      {"a note of two lines",
       {"add", file, "A", "--note", "a\nb"},
       "p\n",
       2,
       "--note holds a line break; only the memo has lines"},
      {"a user name outside Windows-1252",
       {"edit", file, "Bank", "--user", "\xE2\x98\x83"},
       "",
       2,
       "--user holds a character Windows-1252 cannot hold"},
      {"a day that does not exist",
       {"add", file, "A", "--expires", "2023-02-29"},
       "p\n",
       2,
       "--expires must be a date as YYYY-MM-DD from the year 100 on, or never: \"2023-02-29\""},
      {"a year the editor cannot show",
       {"edit", file, "Bank", "--expires", "0099-12-31"},
       "",
       2,
       "--expires must be a date as YYYY-MM-DD from the year 100 on, or never: \"0099-12-31\""},
      {"another date form",
       {"add", file, "A", "--expires", "1.6.2030"},
       "p\n",
       2,
       "--expires must be a date as YYYY-MM-DD from the year 100 on, or never: \"1.6.2030\""},
      {"no such category",
       {"add", file, "A", "--category", "31"},
       "p\n",
       2,
       "tallowin-cli: no category \"31\" (a number from 1 to 30, or a category's name)\n"},
      {"generator options without --generate",
       {"add", file, "A", "--length", "8-8"},
       "p\n",
       2,
       "--length and --pattern go with --generate"},
      {"no passphrase line", {"add", file, "A"}, "", 1, "tallowin-cli: no passphrase given\n"},
      {"a memo outside Windows-1252",
       {"add", file, "A", "--memo-stdin"},
       "p\n\xE2\x98\x83\n",
       1,
       "tallowin-cli: the memo holds a character Windows-1252 cannot hold\n"},
      {"nothing to change",
       {"edit", file, "Bank"},
       "",
       2,
       "Nothing to change: name at least one field"},
      {"a typed and a generated passphrase",
       {"edit", file, "Bank", "--passphrase", "--generate"},
       "",
       2,
       "--passphrase and --generate exclude each other"},
      {"no such account",
       {"edit", file, "Nobody", "--note", "x"},
       "",
       1,
       "tallowin-cli: no account named \"Nobody\"\n"},
      {"an index past the end",
       {"rm", file, "Bank", "--index", "5", "--force"},
       "",
       1,
       "tallowin-cli: there is no account 5: the file holds 4\n"},
      {"an index of another name",
       {"edit", file, "Bank", "--index", "1", "--note", "x"},
       "",
       1,
       "tallowin-cli: account 1 is named \"Mail\", not \"Bank\"\n"},
      {"an index of 0",
       {"show", file, "Bank", "--index", "0"},
       "",
       2,
       "--index must be a whole number from 1 on: \"0\""},
      {"rm from a script without --force",
       {"rm", file, "Bank"},
       "",
       1,
       "tallowin-cli: rm removes an account from a script only with --force\n"},
      {"an unknown option", {"rm", file, "Bank", "--yes"}, "", 2, "Unknown option --yes"},
  };
  const std::string bytes = lx::ReadWholeFile(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto run = RunScript(c.args, kPass + c.input);
    EXPECT_EQ(run.code, c.code);
    if (c.code == 2 && c.err.find('\n') == std::string::npos) // a usage error
      EXPECT_EQ(run.err.rfind("tallowin-cli: " + c.err + kUsageStart + c.args[0], 0), 0u)
          << run.err;
    else
      EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lx::ReadWholeFile(file), bytes);
  }
  // Refused before anything is read: no passphrase was asked for.
  std::istringstream in(kPass);
  std::ostringstream out, err;
  cli::StreamPassphrases source(in);
  EXPECT_EQ(cli::RunCli({"rm", file, "Bank"}, in, out, err, source), 1);
  EXPECT_EQ(in.tellg(), 0);
}

TEST_F(CliAccounts, AtATerminalDuplicatesAndRemovalsAreAsked) {
  const std::string bytes = lx::ReadWholeFile(file);
  const std::string kDuplicate = "Warning: The name \"BANK\" is used by another account. Allow "
                                 "duplicate account name?";
  ScriptedTerminal no({"secret pw"}, false);
  auto refused = RunAtTerminal({"add", file, "BANK"}, no);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(no.questions, std::vector<std::string>{kDuplicate});
  EXPECT_EQ(lx::ReadWholeFile(file), bytes);

  // Yes, then the passphrase twice without echo.
  ScriptedTerminal yes({"secret pw", "typed", "typed"}, true);
  auto added = RunAtTerminal({"add", file, "BANK"}, yes);
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(yes.questions, std::vector<std::string>{kDuplicate});
  EXPECT_EQ(yes.prompts, (std::vector<std::string>{
                             "Passphrase for " + file + ": ",
                             "Passphrase of the account: ", "Verify the account's passphrase: "}));
  EXPECT_EQ(Accounts()[4]["Passphrase"], "typed");

  ScriptedTerminal differ({"secret pw", "typed", "typo"});
  auto mismatch = RunAtTerminal({"edit", file, "Mail", "--index", "1", "--passphrase"}, differ);
  EXPECT_EQ(mismatch.code, 1);
  EXPECT_EQ(mismatch.err, "tallowin-cli: the two passphrases differ\n");
  EXPECT_EQ(Accounts()[0]["Passphrase"], "old one");

  // Removing asks, and takes No unless answered yes.
  const std::string kRemove = "Warning: Are you sure you want to delete account \"Bank\"?\nThis "
                              "action cannot be undone.";
  ScriptedTerminal keep({"secret pw"}, false);
  auto kept = RunAtTerminal({"rm", file, "bank", "--index", "2"}, keep);
  EXPECT_EQ(kept.code, 1);
  EXPECT_EQ(kept.err, "tallowin-cli: nothing was removed\n");
  EXPECT_EQ(keep.questions, std::vector<std::string>{kRemove});
  ScriptedTerminal remove({"secret pw"}, true);
  ASSERT_EQ(RunAtTerminal({"rm", file, "bank", "--index", "2"}, remove).code, 0);
  EXPECT_EQ(Names(), "Mail\nmail\nCaf\xC3\xA9\nBANK\n");
  // --force asks nothing, at a terminal as in a script.
  ScriptedTerminal forced({"secret pw"}, false);
  ASSERT_EQ(RunAtTerminal({"rm", file, "bank", "--force"}, forced).code, 0);
  EXPECT_TRUE(forced.questions.empty());
  EXPECT_EQ(Names(), "Mail\nmail\nCaf\xC3\xA9\n");
}

// The commands that change an account take the file's lock as every writing command does.
TEST_F(CliAccounts, AFileInUseIsLeftAlone) {
  const std::string bytes = lx::ReadWholeFile(file);
  auto held = lx::FileLock::TryAcquire(file);
  ASSERT_TRUE(held && held->Held());
  const std::vector<std::vector<std::string>> commands = {
      {"add", file, "New"}, {"edit", file, "Bank", "--note", "x"}, {"rm", file, "Bank", "--force"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    std::istringstream in(std::string(kPass) + "p\n");
    std::ostringstream out, err;
    cli::StreamPassphrases source(in);
    EXPECT_EQ(cli::RunCli(args, in, out, err, source, false, std::chrono::milliseconds(100)), 1);
    EXPECT_EQ(err.str(), "tallowin-cli: the password file \"" + file +
                             "\" is in use by another program; try again when it is done\n");
    EXPECT_EQ(lx::ReadWholeFile(file), bytes);
  }
}

} // namespace
