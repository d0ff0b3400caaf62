// tallowin-cli search: the window's find rules (letter case folded by the file's character set,
// the fields looked in), never the passphrase, list order, exit 1 when nothing matches.
#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunScript;

// Fixture for the search command: its constructor writes a JSON document into a fresh temporary
// file through the load command, so every test starts from the same four accounts.
class CliSearch : public testing::Test {
protected:
  CliSearch() {
    // The document exercises the rules the cases check: a passphrase ("hidden word") that must
    // never match, text in every searchable field, the same user name in two cases, and names
    // whose letters sit outside ASCII but inside Windows-1252 (é, É, Š).
    const std::string document = R"({"Encrypted": false, "Accounts": [
        {"Name": "Mail", "Username": "joe", "Passphrase": "hidden word", "URL": "https://mail.example",
         "Email": "joe@example.org", "Note": "personal", "Memo": "pin 1234\r\n"},
        {"Name": "Caf\u00e9 \u00c9CLAIR", "Username": "guest", "Note": "Work"},
        {"Name": "Bank", "Username": "JOE", "URL": "https://bank.example", "Memo": "WORK phone\r\n"},
        {"Name": "\u0160koda", "Email": "service@skoda.example"}]})";
    // A failed load is reported with its error text, but the test body still runs and then fails
    // on its own checks.
    auto loaded = RunScript({"load", file}, document);
    EXPECT_EQ(loaded.code, 0) << loaded.err;
  }

  testing_support::TempDir tmp;
  // The path is built from tmp, so tmp must stay declared above it; members are initialised in
  // declaration order, before the constructor body runs the load.
  const std::string file = tmp.File("search.ack");
};

// Each expected output is the matching names in UTF-8, one per line, in list order; an empty
// string means no match.
TEST_F(CliSearch, FindsByTheWindowsRules) {
  struct Case {
    std::vector<std::string> options;
    std::string text, names;
  };
  const Case cases[] = {
      {{}, "joe", "Mail\nBank\n"},                   // user name, either case
      {{"--match-case"}, "joe", "Mail\n"},           // only as typed
      {{}, "example", "Mail\nBank\n\xC5\xA0koda\n"}, // URL and e-mail
      {{},
       "work",
       "Caf\xC3\xA9 \xC3\x89"
       "CLAIR\nBank\n"}, // note and memo
      {{},
       "caf\xC3\x89 \xC3\xA9",
       "Caf\xC3\xA9 \xC3\x89"
       "CLAIR\n"},                            // accented letters fold
      {{}, "\xC5\xA1KODA", "\xC5\xA0koda\n"}, // and the letters of 0x8A-0x9F
      {{"--field", "name"},
       "a",
       "Mail\nCaf\xC3\xA9 \xC3\x89"
       "CLAIR\nBank\n\xC5\xA0koda\n"},
      {{"--field", "user"},
       "e",
       "Mail\nCaf\xC3\xA9 \xC3\x89"
       "CLAIR\nBank\n"},
      {{"--field", "url"}, "bank", "Bank\n"},
      {{"--field", "email"}, "service", "\xC5\xA0koda\n"},
      {{"--field", "note"},
       "work",
       "Caf\xC3\xA9 \xC3\x89"
       "CLAIR\n"},
      {{"--field", "memo"}, "work", "Bank\n"},
      {{"--field", "all"}, "1234", "Mail\n"},
      {{"--field", "name"}, "joe", ""},
      {{}, "hidden", ""}, // the passphrase is never searched
      {{}, "nothing like it", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"search", file, c.text};
    // Options follow FILE and TEXT, the order shown in the usage line.
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The label adds only the last option, e.g. "a name" for --field name.
    SCOPED_TRACE(c.text + (c.options.empty() ? "" : " " + c.options.back()));
    auto run = RunScript(args);
    // Exit code 1 means nothing matched, and nothing is then printed.
    EXPECT_EQ(run.code, c.names.empty() ? 1 : 0);
    EXPECT_EQ(run.out, c.names);
    EXPECT_EQ(run.err, "");
  }
}

// Every bad argument exits with code 2 and leaves standard output empty.
TEST_F(CliSearch, BadArgumentsAreUsageErrors) {
  constexpr const char* kUsage = "usage: tallowin-cli search FILE TEXT [--field "
                                 "name|user|url|email|note|memo|all] [--match-case] [--json]\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Most messages end with the usage line, but a text with a character Windows-1252 cannot hold
  // does not, and a missing TEXT prints the usage line alone.
  const Case cases[] = {
      {{"search", file, "x", "--field", "passphrase"},
       "tallowin-cli: Unknown field \"passphrase\" (name, user, url, email, note, memo or "
       "all)\n" +
           std::string(kUsage)},
      {{"search", file, ""}, "tallowin-cli: The text to find is empty.\n" + std::string(kUsage)},
      {{"search", file, "\xE2\x98\x83"},
       "tallowin-cli: the text to find holds a character Windows-1252 cannot hold\n"},
      {{"search", file}, kUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    auto run = RunScript(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

} // namespace
