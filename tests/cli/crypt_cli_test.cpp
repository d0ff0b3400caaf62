// tallowin-cli encrypt and decrypt: defaults, passphrases, overwriting and the messages of failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "lx/safe_file.h"
#include "passfile/cipher.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::CliRun;
using testing_support::ScriptedTerminal;

class CryptCliTest : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Make(const std::string& name, const std::string& content) const {
    lx::WriteFileAtomically(Path(name), content);
    return Path(name);
  }
  std::string Read(const std::string& name) const { return lx::ReadWholeFile(Path(name)); }

  // Passphrases from standard input, as a script gives them.
  CliRun Cli(std::vector<std::string> args, const std::string& input, bool errIsTerminal = false) {
    return testing_support::RunScript(args, input, errIsTerminal);
  }
  CliRun Interactive(std::vector<std::string> args, ScriptedTerminal& terminal) {
    return testing_support::RunAtTerminal(args, terminal);
  }

private:
  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.Path();
};

} // namespace

TEST_F(CryptCliTest, FiveByteFileGivesA49ByteFileThatDecryptsBack) {
  std::string source = Make("five.txt", "hello");
  auto enc = Cli({"encrypt", source}, "pass\n");
  EXPECT_EQ(enc.code, 0) << enc.err;
  EXPECT_EQ(enc.err, "");
  ASSERT_TRUE(fs::exists(Path("five.txt.vxc")));
  EXPECT_EQ(fs::file_size(Path("five.txt.vxc")), 49u);
  EXPECT_EQ(Read("five.txt.vxc")[7], '\0') << "Blowfish by default";

  fs::remove(source);
  auto dec = Cli({"decrypt", Path("five.txt.vxc")}, "pass\n");
  EXPECT_EQ(dec.code, 0) << dec.err;
  EXPECT_EQ(Read("five.txt"), "hello");
}

TEST_F(CryptCliTest, IdeaRoundTripWithNamedTargetAndNonAsciiPassphrase) {
  std::string data(100000, '\0');
  std::mt19937 random(9);
  for (auto& c : data)
    c = static_cast<char>(random());
  Make("data.bin", data);
  // The passphrase arrives as UTF-8 and is hashed as its Windows-1252 bytes.
  auto enc = Cli({"encrypt", Path("data.bin"), Path("out.vxc"), "--algorithm", "IDEA"},
                 "\xC3\xA9t\xC3\xA9!\n");
  EXPECT_EQ(enc.code, 0) << enc.err;
  EXPECT_EQ(Read("out.vxc")[7], '\x01');
  EXPECT_EQ(Read("out.vxc").size(), data.size() + 44);
  auto verifier = tw::KeyCipher(tw::kAlgorithmIdea, "\xE9t\xE9!").Verifier;
  EXPECT_EQ(Read("out.vxc").substr(12, 32), std::string(verifier.begin(), verifier.end()));

  auto dec = Cli({"decrypt", Path("out.vxc"), Path("back.bin")}, "\xC3\xA9t\xC3\xA9!\r\n");
  EXPECT_EQ(dec.code, 0) << dec.err;
  EXPECT_EQ(Read("back.bin"), data);
}

TEST_F(CryptCliTest, WrongPassphraseIsReportedAndTheTargetIsUntouched) {
  Make("a.txt", "secret");
  Cli({"encrypt", Path("a.txt")}, "right\n");
  auto run = Cli({"decrypt", Path("a.txt.vxc"), "--force"}, "wrong\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "Error: The passphrase you entered is not correct. You must enter the "
                     "corrrect passphrase to decrypt the file.\n");
  EXPECT_EQ(Read("a.txt"), "secret");
}

TEST_F(CryptCliTest, ExistingTargetNeedsForceOrAYes) {
  Make("a.txt", "new content");
  Make("a.txt.vxc", "old");
  auto refused = Cli({"encrypt", Path("a.txt")}, "pass\n");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Output file \"" + Path("a.txt.vxc") +
                             "\" already exists. Overwrite existing file?"),
            std::string::npos);
  EXPECT_NE(refused.err.find("--force"), std::string::npos);
  EXPECT_EQ(Read("a.txt.vxc"), "old");

  ScriptedTerminal no;
  no.lines = {"pass", "pass"};
  no.answers = {false};
  EXPECT_EQ(Interactive({"encrypt", Path("a.txt")}, no).code, 1);
  EXPECT_EQ(Read("a.txt.vxc"), "old");
  ASSERT_EQ(no.questions.size(), 1u);
  EXPECT_EQ(no.questions[0], "Confirmation: Output file \"" + Path("a.txt.vxc") +
                                 "\" already exists. Overwrite existing file?");

  ScriptedTerminal yes;
  yes.lines = {"pass", "pass"};
  yes.answers = {true};
  EXPECT_EQ(Interactive({"encrypt", Path("a.txt")}, yes).code, 0);
  EXPECT_EQ(Read("a.txt.vxc").size(), 44u + 11u);

  EXPECT_EQ(Cli({"encrypt", Path("a.txt"), "--force"}, "pass\n").code, 0);
}

TEST_F(CryptCliTest, TerminalAsksTwiceAndHoldsTheMinimumLength) {
  Make("a.txt", "x");
  ScriptedTerminal mismatch;
  mismatch.lines = {"abcd", "abce"};
  auto run = Interactive({"encrypt", Path("a.txt")}, mismatch);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(mismatch.prompts, (std::vector<std::string>{"Passphrase: ", "Verify passphrase: "}));
  EXPECT_EQ(run.err,
            "Error: Passphrases do not match. Please carefully enter the same passphrase twice.\n");

  auto tooShort = Cli({"encrypt", Path("a.txt")}, "abc\n");
  EXPECT_EQ(tooShort.code, 1);
  EXPECT_EQ(tooShort.err,
            "Error: Password is too short. Minimum passphrase length is 4 characters\n");
  EXPECT_FALSE(fs::exists(Path("a.txt.vxc")));

  ScriptedTerminal decrypt; // decrypting asks once
  decrypt.lines = {"abcd"};
  Cli({"encrypt", Path("a.txt")}, "abcd\n");
  fs::remove(Path("a.txt"));
  EXPECT_EQ(Interactive({"decrypt", Path("a.txt.vxc")}, decrypt).code, 0);
  EXPECT_EQ(decrypt.prompts.size(), 1u);
}

TEST_F(CryptCliTest, FailuresShowTheEnginesMessages) {
  Make("empty.txt", "");
  auto empty = Cli({"encrypt", Path("empty.txt")}, "pass\n");
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.err, "Error: Cannot access file \"" + Path("empty.txt") + "\"\n");
  EXPECT_FALSE(fs::exists(Path("empty.txt.vxc")));

  auto missing = Cli({"encrypt", Path("gone.txt")}, "pass\n");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "Error: Input file does not exist:\n" + Path("gone.txt") + "\n");

  Make("plain.vxc", "not encrypted at all");
  auto header = Cli({"decrypt", Path("plain.vxc")}, "pass\n");
  EXPECT_EQ(header.code, 1);
  EXPECT_EQ(header.err, "Error: Invalid source file header. This file was not encrypted by "
                        "Tallowin or is corrupt. This file cannot be decrypted.\n");
  EXPECT_FALSE(fs::exists(Path("plain")));

  Make("b.txt", "b");
  auto noPassphrase = Cli({"encrypt", Path("b.txt")}, "");
  EXPECT_EQ(noPassphrase.code, 1);
  EXPECT_EQ(noPassphrase.err, "tallowin-cli: no passphrase given\n");
}

// Paths reach the messages as the system's text, even where Windows-1252 has no such letter.
TEST_F(CryptCliTest, MessagesShowNonAsciiPathsAsTyped) {
  const std::string name = "r\xC3\xA9sum\xC3\xA9 \xE5\x90\x8D"; // résumé 名
  Make(name + ".txt", "");
  auto empty = Cli({"encrypt", Path(name + ".txt")}, "pass\n");
  EXPECT_EQ(empty.err, "Error: Cannot access file \"" + Path(name + ".txt") + "\"\n");

  auto missing = Cli({"decrypt", Path(name + ".vxc")}, "pass\n");
  EXPECT_EQ(missing.err, "Error: Input file does not exist:\n" + Path(name + ".vxc") + "\n");

  Make(name + ".doc", "data");
  ASSERT_EQ(Cli({"encrypt", Path(name + ".doc")}, "pass\n").code, 0);
  auto exists = Cli({"decrypt", Path(name + ".doc.vxc")}, "pass\n");
  EXPECT_EQ(exists.code, 1);
  EXPECT_EQ(exists.err.substr(0, exists.err.find('\n')),
            "Confirmation: Output file \"" + Path(name + ".doc") +
                "\" already exists. Overwrite existing file?");
}

TEST_F(CryptCliTest, UsageErrors) {
  EXPECT_EQ(Cli({"encrypt"}, "").code, 2);
  EXPECT_EQ(Cli({"decrypt", "a", "b", "c"}, "").code, 2);
  auto algorithm = Cli({"encrypt", "a", "--algorithm", "des"}, "");
  EXPECT_EQ(algorithm.code, 2);
  EXPECT_NE(algorithm.err.find("unknown algorithm \"des\""), std::string::npos);
  EXPECT_NE(Cli({"decrypt", "a", "--algorithm", "idea"}, "").code, 0);
}

TEST_F(CryptCliTest, ProgressLineOnlyWhenStandardErrorIsATerminal) {
  Make("big.bin", std::string(9u << 20, 'x'));
  auto quiet = Cli({"encrypt", Path("big.bin")}, "pass\n");
  EXPECT_EQ(quiet.err, "");
  auto shown = Cli({"encrypt", Path("big.bin"), "--force"}, "pass\n", true);
  EXPECT_EQ(shown.code, 0);
  EXPECT_NE(shown.err.find("\rWorking... 100%"), std::string::npos);
  EXPECT_EQ(shown.err.back(), '\n');
}

TEST_F(CryptCliTest, ADamagedFileIsWrittenButFailsWithAWarning) {
  std::string source = Make("data.txt", std::string(1000, 'd'));
  ASSERT_EQ(Cli({"encrypt", source}, "pass\n").code, 0);
  const std::string file = Read("data.txt.vxc");
  Make("cut.vxc", file.substr(0, file.size() - 16)); // whole blocks, which still decipher
  auto dec = Cli({"decrypt", Path("cut.vxc"), Path("cut.txt")}, "pass\n");
  EXPECT_EQ(dec.code, 1);
  EXPECT_EQ(dec.err, "Warning: The encrypted file is damaged: it holds 984 bytes of data where "
                     "its header says 1000.\n");
  EXPECT_EQ(Read("cut.txt"), std::string(984, 'd'));
}
