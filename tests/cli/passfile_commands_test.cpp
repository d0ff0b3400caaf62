// tallowin-cli over password files, end to end: info, list, show, new, passwd, dump and load,
// with passphrases from standard input or a terminal, and every failure in the reader's words.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "cli/terminal.h"
#include "core/builtin_icons.h"
#include "core/byte_stream.h"
#include "core/icon_stream.h"
#include "lx/clock.h"
#include "lx/file_lock.h"
#include "lx/safe_file.h"
#include "support/cli_runner.h"
#include "support/passfile_bytes.h"
#include "support/temp_dir.h"

namespace {

using testing_support::AccountBytes;
using testing_support::Bytes;
using testing_support::CliRun;
using testing_support::InfoBlockBytes;

using testing_support::RunAtTerminal;
using testing_support::ScriptedTerminal;

// Runs tallowin-cli with these arguments and hands input to it as standard input, returning the
// exit code with everything written to standard output and standard error.
CliRun Cli(std::vector<std::string> args, const std::string& input = "") {
  return testing_support::RunScript(args, input);
}

// The fixture's fixed clock reads this time, so every file these tests save gets it as its save
// date. The info output for a freshly made file therefore shows "17 May 2024" for both the created
// and the saved dates.
const lx::TDateTime kNow = lx::EncodeDate(2024, 5, 17) + lx::EncodeTime(10, 30, 0, 0);
// Whole units of a TDateTime are days: the show test expects 38000 to read as 14 Jan 2004. So
// kCreated + 1 and kCreated + 2 below are the next two days at the same hour.
const lx::TDateTime kCreated = lx::EncodeDate(2004, 1, 5) + lx::EncodeTime(9, 0, 0, 0);

// Icon i gets pixels 0 to 2i set to argb + i, and the rest stay zero. Icon 0 has one coloured
// pixel and icon 3 has seven, so a dump that swaps, shortens or merges icons no longer matches.
tw::TCategoryIcons Painted(std::uint32_t argb) {
  tw::TCategoryIcons icons{};
  for (int i = 0; i < tw::kCategoryCount; ++i)
    for (int p = 0; p <= 2 * i; ++p)
      icons[i].Pixels[p] = argb + static_cast<std::uint32_t>(i);
  return icons;
}

// Each category name is built as bytes, with 0xE9 being é in Windows-1252, followed by its index.
// The dump must show it as UTF-8, for example "Sort \xC3\xA9" + "3" for category 3. The icon
// stream follows the names. Body uses this only for version 4 with custom categories.
std::string CustomBlock(const tw::TCategoryIcons& icons) {
  Bytes b;
  for (int i = 0; i < tw::kCategoryCount; ++i)
    b.Str("Sort \xE9" + lx::Ansi(std::to_string(i)));
  tw::TStringWriter w(b.data);
  tw::WriteIconStream(w, icons);
  return b.data;
}

// The accounts are kept static so every call returns the same vector. Mail carries Windows-1252
// bytes, a CRLF memo, a note and an expiry. Bank has category 29, the highest the load warning
// accepts, and no expiry. Odd has category 77, outside the table, and empty fields.
const std::vector<AccountBytes>& Accounts() {
  static const std::vector<AccountBytes> accounts = {
      {"Mail", "joe", "p\xE4ss", "http://mail.example", "joe@example.org", "line 1\r\nline 2", 4,
       kCreated, lx::EncodeDate(2030, 6, 1), "n\xF6te"},
      {"Bank", "j.doe", "1234", "", "", "", 29, kCreated + 1, 0, ""},
      {"Odd", "", "", "", "", "", 77, kCreated + 2, 0, ""},
  };
  return accounts;
}

// The seven reserved bytes must come back from dump as the hex text "11223344556677". accountCount
// is 3 to match Accounts(), since the reader takes it as the number of records that follow.
InfoBlockBytes Block() {
  InfoBlockBytes block;
  block.reserved = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  block.created = kCreated;
  block.modified = kCreated + 10;
  block.comment = "Caf\xE9 accounts";
  block.accountCount = 3;
  return block;
}

// The body is laid out in order: the info block, then for version 4 only a custom flag (1 or 0),
// the count 30 (the number of icons load requires) and the custom block if asked for, then each
// account encoded for the version. Earlier versions have no category section at all.
std::string Body(int version, const InfoBlockBytes& block, bool custom,
                 const tw::TCategoryIcons& icons) {
  Bytes b;
  b.Raw(block.Encode());
  if (version == 4) b.I32(custom ? 1 : 0).I32(30).Raw(custom ? CustomBlock(icons) : "");
  for (const auto& a : Accounts())
    b.Raw(a.Encode(version));
  return b.data;
}

// Each test gets its own temporary folder and a fixed clock, so paths and save dates in messages
// can be compared exactly.
class CliPassFileTest : public ::testing::Test {
protected:
  // The clock is installed before any command runs so saves read kNow. The destructor passes
  // nullptr so later tests do not see this fixture's clock.
  CliPassFileTest() { lx::InstallClock(&clock); }
  ~CliPassFileTest() override { lx::InstallClock(nullptr); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    // The unnamed ofstream is destroyed at the end of this statement, which closes the file before
    // the path is handed to a command that reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  lx::FixedClock clock{kNow};
  testing_support::TempDir tmp;
  // Declared after tmp because members are initialized in declaration order; moving it above tmp
  // would bind it before tmp exists.
  const std::filesystem::path& dir = tmp.Path();
};

TEST_F(CliPassFileTest, NewInfoListShowAndPasswd) {
  const std::string file = Path("pw.ack");
  // The comment is given as UTF-8 on the command line and shown back as UTF-8 by info. The
  // passphrase comes from the single input line, with no second line to verify it.
  auto created =
      Cli({"new", file, "--algorithm", "idea", "--comment", "Caf\xC3\xA9"}, "secret pw\n");
  ASSERT_EQ(created.code, 0) << created.err;
  EXPECT_EQ(created.err, "");

  auto info = Cli({"info", file}, "secret pw\n");
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, "File:        pw.ack\n"
                      "Folder:      " +
                          dir.string() +
                          "/\n"
                          "Comment:     Caf\xC3\xA9\n"
                          "Created:     17 May 2024\n"
                          "Last saved:  17 May 2024\n"
                          "Encryption:  Idea\n"
                          "Records:     0\n"
                          "File size:   164 bytes\n"
                          "Categories:  Standard\n");

  // Accounts come from a document loaded over the file.
  const std::string document = R"({"Algorithm": "Idea", "Accounts": [
      {"Name": "Mail", "Username": "joe", "Passphrase": "p\u00e4ss", "Category": 4,
       "Memo": "one\r\ntwo", "Note": "note", "Created": {"Value": 38000},
       "Expires": {"Local": "2030-06-01T00:00:00"}},
      {"Name": "Bank", "Category": 31}]})";
  // The JSON document comes first on standard input and the passphrase line after it. --force is
  // needed because new already made the file.
  auto loaded = Cli({"load", file, "--force"}, document + "\nsecret pw\n");
  ASSERT_EQ(loaded.code, 0) << loaded.err;

  auto list = Cli({"list", file}, "secret pw\n");
  EXPECT_EQ(list.code, 0);
  // Accounts list in document order, one name per line.
  EXPECT_EQ(list.out, "Mail\nBank\n");

  // "MAIL" finds "Mail", so the lookup ignores case. The stored category 4 is shown as "Category
  // 5", and the CRLF memo is split into indented lines.
  auto show = Cli({"show", file, "MAIL"}, "secret pw\n");
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(show.out, "Name:        Mail\n"
                      "Username:    joe\n"
                      "Passphrase:  (hidden; --show-passphrase shows it)\n"
                      "Category:    Category 5\n"
                      "URL:         \n"
                      "E-mail:      \n"
                      "Note:        note\n"
                      "Created:     14 Jan 2004\n"
                      "Expires:     1 Jun 2030\n"
                      "Memo:\n"
                      "  one\n"
                      "  two\n");
  auto shown = Cli({"show", file, "Mail", "--show-passphrase"}, "secret pw\n");
  EXPECT_NE(shown.out.find("Passphrase:  p\xC3\xA4ss\n"), std::string::npos);
  auto odd = Cli({"show", file, "bank"}, "secret pw\n");
  // Category 31 is outside the table, so it is shown as the raw number rather than a name.
  EXPECT_NE(odd.out.find("Category:    (none: 31)\n"), std::string::npos);
  auto missing = Cli({"show", file, "Nobody"}, "secret pw\n");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "tallowin-cli: no account named \"Nobody\"\n");

  // passwd takes the current passphrase, then the new one, one line each; from a script there is
  // no verification line.
  auto changed = Cli({"passwd", file}, "secret pw\nanother pw\n");
  ASSERT_EQ(changed.code, 0) << changed.err;
  auto old = Cli({"list", file}, "secret pw\n");
  // The old passphrase now fails with the reader's own message and exit code 1, not a tallowin-cli
  // message.
  EXPECT_EQ(old.code, 1);
  EXPECT_EQ(old.err, "Information: The passphrase you entered is not correct. You must enter the "
                     "correct passphrase to open the file.\n");
  EXPECT_EQ(Cli({"list", file}, "another pw\n").out, "Mail\nBank\n");
  // The algorithm stays.
  EXPECT_NE(Cli({"info", file}, "another pw\n").out.find("Encryption:  Idea\n"), std::string::npos);
}

TEST_F(CliPassFileTest, EveryVersionRoundTripsThroughDumpAndLoad) {
  const auto icons = Painted(0xFF203040);
  for (const auto& c : testing_support::kPassFileVersionCases) {
    SCOPED_TRACE(c.label);
    // A flag of 0xFF is the unencrypted case. The info block mark is set to match (1 or 0xFF), and
    // the passphrase line is sent only when encrypted.
    const bool encrypted = c.flag != 0xFF;
    InfoBlockBytes block = Block();
    block.mark = encrypted ? 1 : 0xFF;
    const std::string source = Put(
        "source.ack",
        testing_support::PassFileBytes(c.version, c.flag, std::uint8_t(c.algorithm), c.algorithm,
                                       "old secret", Body(c.version, block, c.custom, icons)));
    const std::string passphrase = encrypted ? "old secret\n" : "";
    auto dumped = Cli({"dump", source}, passphrase);
    ASSERT_EQ(dumped.code, 0) << dumped.err;
    auto json = nlohmann::json::parse(dumped.out);
    // Written piece by piece, the text is still exactly what dump(2) makes of the whole tree.
    EXPECT_EQ(dumped.out, nlohmann::ordered_json::parse(dumped.out).dump(2) + "\n");

    EXPECT_EQ(json["Encrypted"], encrypted);
    EXPECT_EQ(json["Algorithm"], c.algorithm == 1 ? "Idea" : "Blowfish");
    EXPECT_EQ(json["Information"]["Reserved"], "11223344556677");
    EXPECT_EQ(json["Information"]["Comment"], "Caf\xC3\xA9 accounts");
    EXPECT_EQ(json["Information"]["FileCreated"]["Value"], kCreated);
    EXPECT_EQ(json["Information"]["FileCreated"]["Local"], "2004-01-05T09:00:00");
    EXPECT_EQ(json["CustomCategories"], c.custom ? 1 : 0);
    EXPECT_EQ(json["CategorySource"], c.custom ? "User" : "Standard");
    // Category 3 shows the custom name converted from Windows-1252 to UTF-8 when custom icons are
    // present, otherwise the one-based standard name "Category 4".
    EXPECT_EQ(json["Categories"][3], c.custom ? "Sort \xC3\xA9"
                                                "3"
                                              : "Category 4");
    EXPECT_EQ(json.contains("Icons"), c.custom);
    ASSERT_EQ(json["Accounts"].size(), 3u);
    const auto& mail = json["Accounts"][0];
    EXPECT_EQ(mail["Name"], "Mail");
    EXPECT_EQ(mail["Passphrase"], "p\xC3\xA4ss");
    EXPECT_EQ(mail["Memo"], "line 1\r\nline 2");
    EXPECT_EQ(mail["Category"], 4);
    // Only versions 3 and later store a note, so older files dump an empty one.
    EXPECT_EQ(mail["Note"], c.version >= 3 ? "n\xC3\xB6te" : "");
    // For version 1 the account's Created shows kNow, the fixed clock's time, and Expires shows 0.
    // Later versions keep the stored kCreated and the 2030 expiry.
    EXPECT_EQ(mail["Created"]["Value"], c.version == 1 ? kNow : kCreated);
    EXPECT_EQ(mail["Expires"]["Value"], c.version == 1 ? 0.0 : lx::EncodeDate(2030, 6, 1));
    // Bank's expiry of 0 dumps with a null Local text.
    EXPECT_EQ(json["Accounts"][1]["Expires"]["Local"], nullptr);
    EXPECT_EQ(json["Accounts"][2]["Category"], 77);

    // Loaded into a new file and dumped again, the document is the same but for the save date.
    const std::string copy = Path("copy.ack");
    // The copy gets a different passphrase, so the round trip goes through fresh encryption rather
    // than reusing the source's.
    auto loaded = Cli({"load", copy, "--force"}, dumped.out + (encrypted ? "new secret\n" : ""));
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    auto again = Cli({"dump", copy}, encrypted ? "new secret\n" : "");
    ASSERT_EQ(again.code, 0) << again.err;
    auto second = nlohmann::json::parse(again.out);
    EXPECT_EQ(second["Information"]["FileModified"]["Value"], kNow);
    // The save date is the only field allowed to differ. It is checked to be kNow and then
    // overwritten with the original before the two trees are compared whole.
    second["Information"]["FileModified"] = json["Information"]["FileModified"];
    EXPECT_EQ(second, json);
    const std::string bytes = lx::ReadWholeFile(copy);
    // As in the header lambda below, byte 5 holds the version and byte 6 the encryption flag. load
    // writes version 4 whatever version the source was.
    EXPECT_EQ(bytes[5], 4);
    EXPECT_EQ(std::uint8_t(bytes[6]), encrypted ? 0x00 : 0xFF);
  }
}

// The text dump gave for this file (IDEA, passphrase "secret pw") before it wrote the document
// account by account; the bytes must not change.
TEST_F(CliPassFileTest, DumpWritesTheSameBytesAsEver) {
  // The expected output lives next to the input under the test data folder: dump_idea.ack, with
  // dump_idea.json holding the exact text dump must print.
  const std::string data = TALLOWIN_TEST_DATA "/cli/dump_idea";
  auto dumped = Cli({"dump", data + ".ack"}, "secret pw\n");
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  EXPECT_EQ(dumped.out, lx::ReadWholeFile(data + ".json"));
}

TEST_F(CliPassFileTest, PasswdKeepsReservedBytesAndCustomIcons) {
  const auto icons = Painted(0xFF806040);
  const InfoBlockBytes block = Block();
  const std::string body = Body(4, block, true, icons);
  // A version 4 file with custom icons, encrypted with "first one".
  const std::string file =
      Put("keep.ack", testing_support::EncryptedFileBytes(4, 0, "first one", body));
  auto changed = Cli({"passwd", file}, "first one\nsecond one\n");
  ASSERT_EQ(changed.code, 0) << changed.err;

  const std::string bytes = lx::ReadWholeFile(file);
  InfoBlockBytes saved = block;
  saved.modified = kNow;
  // The first 112 bytes of body are the encoded info block, and everything after it is categories,
  // icons and accounts. Replacing only the block with one dated kNow must give the whole new
  // content, so passwd may change nothing but the save date.
  const std::string expected = saved.Encode() + body.substr(112);
  EXPECT_EQ(bytes, testing_support::EncryptedFileBytes(4, 0, "second one", expected));

  // Without encryption, then with a passphrase again.
  ASSERT_EQ(Cli({"passwd", file, "--no-encryption"}, "second one\n").code, 0);
  EXPECT_EQ(lx::ReadWholeFile(file), testing_support::PlainFileBytes(4, [&] {
              InfoBlockBytes plain = saved;
              // A mark of 0xFF is the unencrypted marker, as in the round-trip test.
              plain.mark = 0xFF;
              return plain.Encode() + body.substr(112);
            }()));
  EXPECT_EQ(Cli({"info", file}).out.find("Encryption:  NOT ENCRYPTED\n") != std::string::npos,
            true);
  // The file is now unencrypted, so the only input line is taken as the new passphrase.
  ASSERT_EQ(Cli({"passwd", file}, "third one\n").code, 0);
  EXPECT_EQ(Cli({"list", file}, "third one\n").out, "Mail\nBank\nOdd\n");
}

TEST_F(CliPassFileTest, ReaderAndWriterMessagesReachTheUser) {
  const std::string good = Body(4, Block(), false, {});
  std::string truncated = good;
  // Dropping the last two bytes cuts the final account short, so the failure happens inside an
  // account record rather than in the header.
  truncated.resize(truncated.size() - 2);
  // The header is the signature, the version, the flag 0xFF, a zero byte, a 32-bit zero and 32
  // zero bytes. That is enough for the reader to reach its signature and version checks.
  auto header = [](std::string_view signature, std::uint8_t version) {
    return Bytes().Raw(signature).U8(version).U8(0xFF).U8(0).U32(0).Fill(32, 0).data;
  };
  struct Case {
    const char* label;
    std::string bytes;
    std::string err;
  };
  const Case cases[] = {
      {"11 bytes", std::string("ACKPF\x04\xFF\0\0\0\0", 11),
       "Error: Password file error: header has incorrect size\n"},
      {"lower-case signature", header("ackpf", 4),
       "Error: Password file error: invalid header ID: ackpf\n"
       "(You may be trying to open an unsupported file type.)\n"},
      {"version 0", header("ACKPF", 0), "Error: Cannot open file: unsupported file version: 0\n"},
      {"version 5", header("ACKPF", 5), "Error: Cannot open file: unsupported file version: 5\n"},
      {"algorithm 3", testing_support::PassFileBytes(4, 0, 3, 0, "pw", good),
       "Error: Password file error: unsupported encryption algorithm: 3\n"},
      {"size mismatch", testing_support::PassFileBytes(4, 0xFF, 0, 0, "", good, 100000),
       "Error: The file is damaged (it ends early)\nSize mismatch: Read bytes: " +
           std::to_string(good.size()) + " Expected bytes: 100000\n"},
      {"short body", testing_support::PlainFileBytes(4, good.substr(0, 50)),
       "Error: Stream read error\n"},
      {"truncated record", testing_support::PlainFileBytes(4, truncated),
       "Error: Unexpected error while loading account data: Stream read error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = Put("bad.ack", c.bytes);
    // Every command, passwd included, must fail with the reader's text and print nothing to
    // standard output. passwd is given both of its lines so that it could only fail on the file.
    for (const char* command : {"info", "list", "dump", "passwd"}) {
      SCOPED_TRACE(command);
      auto run = Cli({command, file}, "pw\nnew passphrase\n");
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out, "");
    }
    // The failing passwd must leave the damaged bytes exactly as they were.
    EXPECT_EQ(lx::ReadWholeFile(file), c.bytes);
  }
  auto missing = Cli({"list", Path("none.ack")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err,
            "Error: Cannot open password file:\n" + Path("none.ack") + "\nFile does not exist.\n");

  // The writer's: a folder that doesn't exist.
  auto unwritable = Cli({"load", Path("nowhere/x.ack")}, "{\"Encrypted\": false}\n");
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_EQ(unwritable.err,
            "Error: Error writing password file: No such file or directory\nFolder: " +
                Path("nowhere") + "\n");
}

TEST_F(CliPassFileTest, PassphrasesFromAScriptAndFromATerminal) {
  const std::string file = Path("p.ack");
  struct Case {
    const char* label;
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {"no passphrase", "", "tallowin-cli: no passphrase given\n"},
      {"blank", "\n", "Error: File access passphrase cannot be blank\n"},
      {"too short", "seven c\n",
       "Error: Access passphrase is too short. Minimum length: 8 characters\n"},
      {"not Windows-1252", "\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D\n",
       "tallowin-cli: the passphrase holds a character Windows-1252 cannot hold\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto run = Cli({"new", file}, c.input);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, c.err);
    // A refused passphrase must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
  }

  // On a terminal a new passphrase is asked twice and must be typed the same.
  ScriptedTerminal differ({"first passphrase", "second passphrase"});
  // At a terminal new asks twice, and a mismatch ends the command with code 1 after exactly the
  // two prompts.
  auto run = RunAtTerminal({"new", file}, differ);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "Error: Passphrases do not match. Please enter the same passphrase twice.\n");
  EXPECT_EQ(differ.prompts, (std::vector<std::string>{"New passphrase: ", "Verify passphrase: "}));

  ScriptedTerminal same({"good passphrase", "good passphrase"});
  ASSERT_EQ(RunAtTerminal({"new", file}, same).code, 0);

  // A wrong passphrase on a terminal asks whether to try again.
  ScriptedTerminal retry({"wrong", "good passphrase"}, true);
  run = RunAtTerminal({"list", file}, retry);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(retry.prompts, (std::vector<std::string>{"Passphrase for " + file + ": ",
                                                     "Passphrase for " + file + ": "}));
  ASSERT_EQ(retry.questions.size(), 1u);

  // An empty answer to the prompt ends the command.
  auto empty = Cli({"list", file}, "\n");
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.err, "tallowin-cli: no passphrase given\n");
}

// Dates outside the calendar and categories outside the table are stored as given, with a warning.
TEST_F(CliPassFileTest, LoadWarnsOfValuesItCannotShowAndKeepsThem) {
  const std::string file = Path("damaged.ack");
  // Category 99 is beyond 0 to 29, and -1e300 days lies far outside years 1 to 9999. Expires 0 in
  // Fine gives no warning.
  const std::string document = R"({"Encrypted": false, "Accounts": [
      {"Name": "Fine", "Category": 29, "Expires": 0},
      {"Name": "Damaged", "Category": 99, "Created": -1e300, "Expires": -1e300}]})";
  // The file is new and unencrypted, so neither --force nor a passphrase is needed. The three
  // warnings go to standard error and the exit code is still 0.
  auto loaded = Cli({"load", file}, document);
  EXPECT_EQ(loaded.code, 0);
  EXPECT_EQ(loaded.err, "tallowin-cli: warning: Accounts[1].Category 99 names no category (0 to "
                        "29); it is stored as given\n"
                        "tallowin-cli: warning: Accounts[1].Created lies outside the calendar "
                        "(years 1 to 9999); it is stored as given\n"
                        "tallowin-cli: warning: Accounts[1].Expires lies outside the calendar "
                        "(years 1 to 9999); it is stored as given\n");

  auto dumped = Cli({"dump", file});
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  const auto damaged = nlohmann::json::parse(dumped.out)["Accounts"][1];
  EXPECT_EQ(damaged["Category"], 99);
  // The out-of-range values come back from dump unchanged.
  EXPECT_EQ(damaged["Expires"]["Value"], -1e300);
  EXPECT_EQ(damaged["Created"]["Value"], -1e300);
}

TEST_F(CliPassFileTest, ExistingFilesAreReplacedOnlyWhenAskedTo) {
  const std::string file = Put("here.ack", "precious");
  // Without a terminal the overwrite question is printed to standard error and taken as no.
  auto refused = Cli({"new", file, "--no-encryption"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "Warning: File \"" + file +
                             "\" already exists. Overwrite existing file?\n"
                             "tallowin-cli: \"" +
                             file + "\" was not overwritten (use --force)\n");
  // load asks no question; it only points to --force.
  auto notLoaded = Cli({"load", file}, "{}\n");
  EXPECT_EQ(notLoaded.code, 1);
  EXPECT_EQ(notLoaded.err,
            "tallowin-cli: \"" + file + "\" already exists (use --force to replace it)\n");
  EXPECT_EQ(lx::ReadWholeFile(file), "precious");

  // The empty answer list with true answers the single overwrite question with yes.
  ScriptedTerminal yes({}, true);
  ASSERT_EQ(RunAtTerminal({"new", file, "--no-encryption"}, yes).code, 0);
  EXPECT_EQ(yes.questions.size(), 1u);
  EXPECT_EQ(Cli({"list", file}).code, 0);
  // An empty account object is stored under the default name "New account".
  ASSERT_EQ(Cli({"load", file, "--force"}, "{\"Encrypted\": false, \"Accounts\": [{}]}").code, 0);
  EXPECT_EQ(Cli({"list", file}).out, "New account\n");

  // new refuses a path in a missing folder before writing anything, with exit code 1.
  auto invalid = Cli({"new", Path("missing/x.ack"), "--no-encryption"});
  EXPECT_EQ(invalid.code, 1);
  EXPECT_EQ(invalid.err, "Error: \"" + Path("missing/x.ack") + "\" is not a valid file name.\n");
}

// Paths are the system's text: every message shows them as typed, never converted again.
TEST_F(CliPassFileTest, MessagesShowANonAsciiPathAsTyped) {
  const std::string file = Path("caf\xC3\xA9.ack");
  ASSERT_EQ(Cli({"new", file}, "secret pw\n").code, 0);
  auto again = Cli({"new", file}, "secret pw\n");
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.err, "Warning: File \"" + file +
                           "\" already exists. Overwrite existing file?\n"
                           "tallowin-cli: \"" +
                           file + "\" was not overwritten (use --force)\n");
  // Answering no ends the command with code 1. The question must show the path exactly as given.
  ScriptedTerminal no({}, false);
  EXPECT_EQ(RunAtTerminal({"new", file}, no).code, 1);
  EXPECT_EQ(no.questions,
            (std::vector<std::string>{"Warning: File \"" + file +
                                      "\" already exists. Overwrite existing file?"}));

  auto info = Cli({"info", file}, "secret pw\n");
  EXPECT_EQ(info.code, 0) << info.err;
  // info prints only the file name, and its UTF-8 bytes appear unchanged.
  EXPECT_NE(info.out.find("File:        caf\xC3\xA9.ack\n"), std::string::npos) << info.out;

  const std::string missing = Path("gone caf\xC3\xA9.ack");
  auto list = Cli({"list", missing});
  EXPECT_EQ(list.code, 1);
  // The missing-file message puts the path on a line of its own.
  EXPECT_NE(list.err.find("\n" + missing + "\n"), std::string::npos) << list.err;
  EXPECT_EQ(list.err.find("\xC3\x83"), std::string::npos) << list.err; // not converted twice
}

TEST_F(CliPassFileTest, BadInputIsRefusedWithAClearMessage) {
  // The depth limit is 4, the deepest nesting a password file's document has. A list of 110000
  // brackets and a list inside a date value must both be refused with this message rather than
  // parsed further.
  const std::string kTooDeep = "tallowin-cli: the document on standard input nests lists and "
                               "objects more than 4 deep; a password file's document has no more\n";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string err;
  };
  const std::string file = Path("in.ack");
  // Usage errors such as a bad option, a long comment or a missing argument exit with 2, while
  // errors in the document exit with 1. A command-line comment may hold 80 characters, but
  // Information.Comment in a document may hold 83.
  const Case cases[] = {
      {"comment outside Windows-1252",
       {"new", file, "--comment", "\xE5\x90\x8D"},
       "",
       2,
       "tallowin-cli: the comment holds a character Windows-1252 cannot hold\n"},
      {"comment too long",
       {"new", file, "--comment", std::string(81, 'c')},
       "",
       2,
       "tallowin-cli: the comment is longer than 80 characters\n"},
      {"unknown algorithm",
       {"new", file, "--algorithm", "rot13"},
       "",
       2,
       "tallowin-cli: unknown algorithm \"rot13\" (blowfish or idea)\n"
       "usage: tallowin-cli new FILE [--algorithm blowfish|idea] [--comment TEXT] "
       "[--no-encryption] [--force]\n"},
      {"no JSON", {"load", file}, "Accounts\n", 1, ""},
      {"text after the JSON",
       {"load", file},
       "{} x\n",
       1,
       "tallowin-cli: unexpected text after the JSON document\n"},
      {"wrong type",
       {"load", file},
       R"({"Accounts": [{"Category": "four"}]})",
       1,
       "tallowin-cli: Accounts[0].Category must be a whole number\n"},
      {"name outside Windows-1252",
       {"load", file},
       "{\"Accounts\": [{\"Name\": \"\xE5\x90\x8D\"}]}",
       1,
       "tallowin-cli: Accounts[0].Name holds a character Windows-1252 cannot hold\n"},
      {"long comment",
       {"load", file},
       "{\"Information\": {\"Comment\": \"" + std::string(84, 'c') + "\"}}",
       1,
       "tallowin-cli: Information.Comment is longer than 83 characters\n"},
      {"reserved bytes",
       {"load", file},
       R"({"Information": {"Reserved": "0102"}})",
       1,
       "tallowin-cli: Information.Reserved must hold 14 hexadecimal digits\n"},
      {"algorithm",
       {"load", file},
       R"({"Algorithm": "DES"})",
       1,
       "tallowin-cli: Algorithm must be \"Blowfish\" or \"Idea\"\n"},
      {"icons",
       {"load", file},
       R"({"CategorySource": "User", "Icons": ["00"]})",
       1,
       "tallowin-cli: Icons must be a list of 30 icons\n"},
      {"date",
       {"load", file},
       R"({"Accounts": [{"Expires": {"Local": "2024-02-30T00:00:00"}}]})",
       1,
       "tallowin-cli: Accounts[0].Expires.Local is not a valid date and time\n"},
      {"show with a name outside Windows-1252",
       {"show", file, "\xE5\x90\x8D"},
       "",
       2,
       "tallowin-cli: the account name holds a character Windows-1252 cannot hold\n"},
      {"usage", {"info"}, "", 2, "usage: tallowin-cli info FILE [--json]\n"},
      {"lists nested without end",
       {"load", file},
       std::string(110000, '[') + std::string(110000, ']'),
       1,
       kTooDeep},
      {"a date holding a list",
       {"load", file},
       R"({"Accounts": [{"Created": {"Value": [1]}}]})",
       1,
       kTooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto run = Cli(c.args, c.input);
    EXPECT_EQ(run.code, c.code);
    // An empty expected text stands for any parser message, so only its fixed opening is checked.
    if (c.err.empty())
      EXPECT_EQ(run.err.rfind("tallowin-cli: the document on standard input is not valid JSON", 0),
                0u)
          << run.err;
    else
      EXPECT_EQ(run.err, c.err);
    // No refused input may create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// Stored dates a damaged file may hold: far outside the calendar, infinite or not a number.
TEST_F(CliPassFileTest, DatesOutsideTheCalendarShowAsInvalid) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  InfoBlockBytes block = Block();
  block.mark = 0xFF;
  // Both dates are near the largest double, far outside years 1 to 9999.
  block.created = 1e308;
  block.modified = -1e308;
  block.accountCount = 2;
  Bytes body;
  body.Raw(block.Encode());
  // Version 3 records carrying NaN and infinities as dates, which the reader accepts as stored.
  body.Raw(AccountBytes{"Odd", "", "", "", "", "", 1, nan, inf, ""}.Encode(3));
  body.Raw(AccountBytes{"Far", "", "", "", "", "", 1, -inf, 1e308, ""}.Encode(3));
  const std::string file = Put("dates.ack", testing_support::PlainFileBytes(3, body.data));

  auto info = Cli({"info", file});
  ASSERT_EQ(info.code, 0) << info.err;
  // Any date outside the calendar, infinite or NaN is shown as "(invalid date)" and does not fail
  // the command.
  EXPECT_NE(info.out.find("Created:     (invalid date)\nLast saved:  (invalid date)\n"),
            std::string::npos)
      << info.out;
  for (const char* name : {"Odd", "Far"}) {
    auto show = Cli({"show", file, name});
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(show.out.find("Created:     (invalid date)\nExpires:     (invalid date)\n"),
              std::string::npos)
        << show.out;
  }

  auto dumped = Cli({"dump", file});
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  auto json = nlohmann::json::parse(dumped.out);
  EXPECT_EQ(json["Information"]["FileCreated"]["Value"], 1e308);
  for (const auto& date : {json["Information"]["FileCreated"], json["Information"]["FileModified"],
                           json["Accounts"][0]["Created"], json["Accounts"][0]["Expires"],
                           json["Accounts"][1]["Created"], json["Accounts"][1]["Expires"]})
    EXPECT_EQ(date["Local"], "(invalid date)") << date;
  // Not a number and the infinities have no JSON number; loaded again they are no date, as before.
  EXPECT_EQ(json["Accounts"][0]["Created"]["Value"], nullptr);
  auto loaded = Cli({"load", Path("copy.ack")}, dumped.out);
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  auto again = nlohmann::json::parse(Cli({"dump", Path("copy.ack")}).out);
  EXPECT_EQ(again["Accounts"][0]["Created"]["Value"], 0.0);
  EXPECT_EQ(again["Accounts"][1]["Expires"]["Value"], 1e308);
}

} // namespace

// Every command that writes a password file takes its lock first; while another program holds
// it, the command waits, then refuses and leaves the file as it was.
TEST_F(CliPassFileTest, APasswordFileInUseIsLeftAlone) {
  // The file is unencrypted, so the later commands need no current passphrase, only a new one
  // where they set one.
  const std::string file = Path("busy.ack");
  ASSERT_EQ(Cli({"new", file, "--no-encryption"}).code, 0);
  const std::string before = lx::ReadWholeFile(file);
  // other is a byte copy, giving merge a second valid file to read.
  const std::string other = Put("other.ack", lx::ReadWholeFile(file));
  // Calls RunCli directly so the lock wait can be cut to 100 milliseconds, making each refusal
  // come quickly.
  auto runWaiting = [](const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    cli::StreamPassphrases source(in);
    int code = cli::RunCli(args, in, out, err, source, false, std::chrono::milliseconds(100));
    return CliRun{code, out.str(), err.str()};
  };
  {
    // The lock is held by this process for the rest of the block. After the block, passwd at the
    // end succeeds, which shows the lock is gone.
    auto held = lx::FileLock::TryAcquire(file);
    ASSERT_TRUE(held && held->Held());
    struct Case {
      std::vector<std::string> args;
      std::string input;
    };
    const Case cases[] = {
        {{"passwd", file}, "a new passphrase\n"},
        {{"passwd", file, "--no-encryption"}, ""},
        {{"new", file, "--force"}, "a new passphrase\n"},
        {{"load", file, "--force"}, "{\"Encrypted\": false, \"Accounts\": [{}]}\n"},
        {{"merge", file, other}, ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args[0]);
      // Each writing command waits for the lock, gives up and exits 1, leaving the file byte for
      // byte as before.
      auto run = runWaiting(c.args, c.input);
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err, "tallowin-cli: the password file \"" + file +
                             "\" is in use by another program; try again when it is done\n");
      EXPECT_EQ(lx::ReadWholeFile(file), before);
    }
    // Reading needs no lock: the file is read as it is, at once.
    auto listed = runWaiting({"list", file}, "");
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
  }
  auto released = runWaiting({"passwd", file}, "a new passphrase\n");
  EXPECT_EQ(released.code, 0) << released.err;
  // Once the lock is free, passwd rewrites the file with a passphrase, so its bytes change.
  EXPECT_NE(lx::ReadWholeFile(file), before);
}
