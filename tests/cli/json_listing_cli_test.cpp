// --json of list, search, show and info: one UTF-8 JSON document each, the documented member
// names, the passphrase only when asked for, and C1 controls escaped so that no terminal takes
// them for an escape sequence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/json_output.h"
#include "lx/clock.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::RunScript;

constexpr const char* kPass = "secret pw\n";
const lx::TDateTime kNow = lx::EncodeDate(2024, 5, 17) + lx::EncodeTime(10, 30, 0, 0);

class CliJson : public testing::Test {
protected:
  CliJson() {
    lx::InstallClock(&clock);
    const std::string document = R"({"Encrypted": true, "Algorithm": "Idea",
        "Information": {"Comment": "Caf\u00e9"}, "Accounts": [
        {"Name": "Mail", "Username": "joe", "Passphrase": "p\u00e4ss", "URL": "https://mail.example",
         "Email": "joe@example.org", "Note": "personal", "Memo": "line 1\r\nline 2\r\n",
         "Category": 4, "Created": {"Local": "2004-01-05T09:00:00"},
         "Expires": {"Local": "2030-06-01T12:00:00"}},
        {"Name": "Odd", "Category": 77, "Created": 0},
        {"Name": "Bank", "Username": "JOE", "Category": 29, "Created": 0}]})";
    auto loaded = RunScript({"load", file}, document + "\n" + kPass);
    EXPECT_EQ(loaded.code, 0) << loaded.err;
  }
  ~CliJson() override { lx::InstallClock(nullptr); }

  // The output parsed, after checking that it is exactly one document as dump(2) writes it.
  static json Document(const testing_support::CliRun& run) {
    EXPECT_EQ(run.out, nlohmann::ordered_json::parse(run.out).dump(2) + "\n");
    return json::parse(run.out);
  }

  lx::FixedClock clock{kNow};
  testing_support::TempDir tmp;
  const std::string file = tmp.File("json.ack");
};

TEST_F(CliJson, ListAndSearchGiveEveryAccountsFieldsButItsSecrets) {
  auto list = RunScript({"list", file, "--json"}, kPass);
  ASSERT_EQ(list.code, 0) << list.err;
  const json listed = Document(list);
  ASSERT_EQ(listed["Accounts"].size(), 3u);
  const json mail = listed["Accounts"][0];
  EXPECT_EQ(mail["Created"]["Local"], "2004-01-05T09:00:00");
  EXPECT_EQ(mail["Expires"]["Local"], "2030-06-01T12:00:00");
  json rest = mail;
  rest.erase("Created");
  rest.erase("Expires");
  EXPECT_EQ(rest, json::parse(R"({"Index": 1, "Name": "Mail", "Username": "joe",
      "URL": "https://mail.example", "Email": "joe@example.org", "Note": "personal",
      "Category": 4, "CategoryName": "Category 5"})"));
  // A category outside the table has no name; an expiry of never no local time.
  EXPECT_EQ(listed["Accounts"][1]["CategoryName"], nullptr);
  EXPECT_EQ(listed["Accounts"][1]["Expires"], json::parse(R"({"Value": 0.0, "Local": null})"));

  auto found = RunScript({"search", file, "joe", "--json"}, kPass);
  ASSERT_EQ(found.code, 0) << found.err;
  const json matches = Document(found)["Accounts"];
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0], mail);
  EXPECT_EQ(matches[1]["Index"], 3); // its place in the list, for --index
  EXPECT_EQ(matches[1]["Name"], "Bank");

  auto none = RunScript({"search", file, "nobody", "--json"}, kPass);
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "{\n  \"Accounts\": []\n}\n");
}

TEST_F(CliJson, ShowGivesThePassphraseOnlyWhenAskedTo) {
  auto shown = RunScript({"show", file, "MAIL", "--json"}, kPass);
  ASSERT_EQ(shown.code, 0) << shown.err;
  const json hidden = Document(shown);
  EXPECT_FALSE(hidden.contains("Passphrase"));
  EXPECT_EQ(shown.out.find("p\xC3\xA4ss"), std::string::npos);
  EXPECT_EQ(hidden["Memo"], "line 1\r\nline 2\r\n");
  EXPECT_EQ(hidden["Index"], 1);

  auto revealed = RunScript({"show", file, "Mail", "--json", "--show-passphrase"}, kPass);
  ASSERT_EQ(revealed.code, 0) << revealed.err;
  json full = Document(revealed);
  EXPECT_EQ(full["Passphrase"], "p\xC3\xA4ss");
  full.erase("Passphrase");
  EXPECT_EQ(full, hidden);
  // The members in their documented order.
  std::vector<std::string> keys;
  const auto ordered = nlohmann::ordered_json::parse(revealed.out);
  for (const auto& [key, value] : ordered.items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Index", "Name", "Username", "Passphrase", "URL",
                                            "Email", "Note", "Memo", "Category", "CategoryName",
                                            "Created", "Expires"}));
}

TEST_F(CliJson, InfoGivesTheFileInformation) {
  auto info = RunScript({"info", file, "--json"}, kPass);
  ASSERT_EQ(info.code, 0) << info.err;
  json document = Document(info);
  EXPECT_GT(document["FileSize"].get<int>(), 112);
  document.erase("FileSize");
  EXPECT_EQ(document, json::parse(R"({"File": "json.ack", "Folder": ")" + tmp.Path().string() +
                                  R"(/", "Comment": "Caf\u00e9",
      "FileCreated": {"Value": )" +
                                  std::to_string(kNow) +
                                  R"(, "Local": "2024-05-17T10:30:00"},
      "FileModified": {"Value": )" +
                                  std::to_string(kNow) +
                                  R"(, "Local": "2024-05-17T10:30:00"},
      "Encrypted": true, "Algorithm": "Idea", "AccountCount": 3, "CategorySource": "Standard"})"));

  // Without encryption there is no algorithm. A name that is not UTF-8 (the system allows it)
  // still gives valid JSON.
  const std::string plain = tmp.File("plain caf\xE9.ack");
  ASSERT_EQ(RunScript({"new", plain, "--no-encryption"}).code, 0);
  auto plainInfo = RunScript({"info", plain, "--json"});
  ASSERT_EQ(plainInfo.code, 0) << plainInfo.err;
  const json plainDocument = Document(plainInfo);
  EXPECT_EQ(plainDocument["Algorithm"], nullptr);
  EXPECT_EQ(plainDocument["File"], "plain caf\xEF\xBF\xBD.ack");
}

// The five codes Windows-1252 leaves unassigned read as C1 controls: escaped, they cannot start
// an escape sequence at a terminal, and the document still means the same text.
TEST_F(CliJson, ControlCharactersOfTheFileAreEscaped) {
  const std::string odd = tmp.File("odd.ack");
  ASSERT_EQ(
      RunScript({"load", odd},
                R"({"Encrypted": false, "Accounts": [{"Name": "a\u009d0;x\u0081b\u001b[2J"}]})")
          .code,
      0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list", odd, "--json"},
                                               {"search", odd, "a", "--json"},
                                               {"show", odd,
                                                "a\xC2\x9D"
                                                "0;x\xC2\x81"
                                                "b\x1b[2J",
                                                "--json"}}) {
    SCOPED_TRACE(args[0]);
    auto run = RunScript(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find("\xC2\x9D"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_NE(run.out.find(R"("a\u009d0;x\u0081b\u001b[2J")"), std::string::npos) << run.out;
    const json document = json::parse(run.out);
    const json& account = args[0] == "show" ? document : document["Accounts"][0];
    EXPECT_EQ(account["Name"], "a\xC2\x9D"
                               "0;x\xC2\x81"
                               "b\x1b[2J");
  }
}

TEST(C1EscapingBuffer, EscapesC1ControlsHoweverTheWritesAreSplit) {
  struct Case {
    std::vector<std::string> writes;
    std::string out;
  };
  const Case cases[] = {
      {{"\"a\xC2\x81z\""}, "\"a\\u0081z\""},
      {{"\"a\xC2", "\x9F\""}, "\"a\\u009f\""},            // split after the lead byte
      {{"\"\xC2\xA9\xC3\xA9\""}, "\"\xC2\xA9\xC3\xA9\""}, // letters stay as they are
      {{"\xC2", "\xC2", "\x80"}, "\xC2\\u0080"},          // a lead byte after a lead byte
      {{"\"x\xC2"}, "\"x\xC2"},                           // a lead byte at the very end
      {{"\xC2\x80\xC2\x80"}, "\\u0080\\u0080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::ostringstream out;
    {
      cli::C1EscapingBuffer filter(out);
      std::ostream filtered(&filter);
      for (const auto& w : c.writes)
        if (w.size() == 1)
          filtered.put(w[0]);
        else
          filtered << w;
    }
    EXPECT_EQ(out.str(), c.out);
  }
}

} // namespace
