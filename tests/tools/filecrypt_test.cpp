// The ".vxc" engine: file layout, pieces, the checks and their messages, and that no run ever
// damages an existing target.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lx/safe_file.h"
#include "passfile/cipher.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"
#include "tools/filecrypt.h"

namespace fs = std::filesystem;
using lx::MsgAnswer;
using testing_support::ScriptedAsk;
using tw::TCryptMode;
using tw::TCryptOutcome;
using tw::TCryptPage;

namespace {

class FileCryptTest : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Make(const std::string& name, const std::string& content) const {
    lx::WriteFileAtomically(Path(name), content);
    return Path(name);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  tw::TCryptResult Run(TCryptMode mode, const std::string& source, const std::string& target,
                       const lx::AnsiString& passphrase, uint8_t algorithm = 0) {
    tw::TCryptJob job;
    job.Mode = mode;
    job.Source = source;
    job.Target = target;
    job.Passphrase = passphrase;
    job.Algorithm = algorithm;
    return tw::RunFileCrypt(
        job, ask,
        [&](uint64_t done, uint64_t total) {
          progress.emplace_back(done, total);
          if (abortAfter && progress.size() >= abortAfter) abort = true;
        },
        abort);
  }

  ScriptedAsk ask;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  size_t abortAfter = 0;
  std::atomic<bool> abort = false;

private:
  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.Path();
};

std::string RandomText(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (auto& c : s)
    c = static_cast<char>(random());
  return s;
}

std::string Chained(int algorithm, const lx::AnsiString& passphrase, std::string data) {
  auto keyed = tw::KeyCipher(algorithm, passphrase);
  keyed.Cipher->EncryptChained(data.data(), data.data(), data.size());
  return data;
}

std::string VerifierBytes(int algorithm, const lx::AnsiString& passphrase) {
  auto v = tw::KeyCipher(algorithm, passphrase).Verifier;
  return {v.begin(), v.end()};
}

} // namespace

TEST_F(FileCryptTest, FiveByteFileGivesHeaderVerifierAndFiveTailBytes) {
  for (uint8_t algorithm : {0, 1}) {
    std::string source = Make("note.txt", "hello");
    auto result = Run(TCryptMode::Encrypt, source, Path("note.txt.vxc"), "pass word", algorithm);
    EXPECT_EQ(result.Outcome, TCryptOutcome::Finished);
    EXPECT_EQ(result.Page, TCryptPage::Finish);

    std::string file = lx::ReadWholeFile(Path("note.txt.vxc"));
    ASSERT_EQ(file.size(), 49u);
    EXPECT_EQ(file.substr(0, 12), std::string("ACKCF\x01\x00", 7) + char(algorithm) +
                                      std::string("\x05\x00\x00\x00", 4));
    EXPECT_EQ(file.substr(12, 32), VerifierBytes(algorithm, "pass word"));
    EXPECT_EQ(file.substr(44), Chained(algorithm, "pass word", "hello"));

    auto back = Run(TCryptMode::Decrypt, Path("note.txt.vxc"), Path("note.out"), "pass word");
    EXPECT_EQ(back.Outcome, TCryptOutcome::Finished);
    EXPECT_EQ(lx::ReadWholeFile(Path("note.out")), "hello");
    EXPECT_TRUE(ask.shown.empty());
  }
}

TEST_F(FileCryptTest, PiecesOf8192EqualOneChainedPass) {
  std::string data = RandomText(20000, 1);
  std::string source = Make("data.bin", data);
  Run(TCryptMode::Encrypt, source, Path("data.vxc"), "pieces", 1);
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{
                          {8192, 20000}, {16384, 20000}, {20000, 20000}}));
  std::string file = lx::ReadWholeFile(Path("data.vxc"));
  EXPECT_EQ(file.substr(44), Chained(1, "pieces", data));

  progress.clear();
  Run(TCryptMode::Decrypt, Path("data.vxc"), Path("data.out"), "pieces");
  EXPECT_EQ(lx::ReadWholeFile(Path("data.out")), data);
  EXPECT_EQ(progress.back(), (std::pair<uint64_t, uint64_t>{20000, 20000}));
}

TEST_F(FileCryptTest, AnEmptyOrMissingSourceIsRefusedAndNothingIsCreated) {
  std::string empty = Make("empty.txt", "");
  for (const std::string& source : {empty, Path("missing.txt")}) {
    ask.shown.clear();
    auto result = Run(TCryptMode::Encrypt, source, source + ".vxc", "pass");
    EXPECT_EQ(result.Outcome, TCryptOutcome::Refused);
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.Last().text, "Cannot access file \"" + source + "\"");
    EXPECT_EQ(ask.Last().caption, "Error");
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"empty.txt"});
}

TEST_F(FileCryptTest, SizeFieldKeepsTheLow32BitsAndLargeFilesAreStillProcessed) {
  tw::TCryptFileHeader header;
  header.SourceSize = static_cast<int32_t>(0x80000005u);
  auto bytes = header.ToBytes();
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), std::string("\x05\x00\x00\x80", 4));
  EXPECT_EQ(tw::TCryptFileHeader::FromBytes(bytes.data()).SourceSize, header.SourceSize);

  // A sparse file whose size reads as negative in 32 bits: the run starts (and is stopped).
  std::string big = Make("big.img", "");
  fs::resize_file(big, 0x80000005ull);
  abortAfter = 1;
  auto result = Run(TCryptMode::Encrypt, big, Path("big.vxc"), "pass");
  EXPECT_EQ(result.Outcome, TCryptOutcome::Aborted);
  EXPECT_EQ(progress.front().second, 0x80000005ull);
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(FileCryptTest, BadHeadersAreRefusedBeforeAnythingIsWritten) {
  std::string good = Make("plain.txt", "some text");
  Run(TCryptMode::Encrypt, good, Path("good.vxc"), "pass");
  std::string file = lx::ReadWholeFile(Path("good.vxc"));
  struct Case {
    const char* name;
    std::string content, message;
  };
  const std::string invalid = "Invalid source file header. This file was not encrypted by "
                              "Tallowin or is corrupt. This file cannot be decrypted.";
  const Case cases[] = {
      {"lower-case magic", "ackcf" + file.substr(5), invalid},
      {"version 2", file.substr(0, 5) + '\x02' + file.substr(6),
       "Wrong version of encrypted file. This file was encrypted by incompatible version of "
       "Tallowin and cannot be decrypted."},
      {"algorithm 2", file.substr(0, 7) + '\x02' + file.substr(8), invalid},
      {"11 bytes", file.substr(0, 11), "Error reading source file!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ask.shown.clear();
    std::string source = Make("bad.vxc", c.content);
    EXPECT_FALSE(tw::CheckCryptHeader(source, ask));
    auto result = Run(TCryptMode::Decrypt, source, Path("bad.out"), "pass");
    EXPECT_EQ(result.Outcome, TCryptOutcome::Refused);
    EXPECT_EQ(result.Page, TCryptPage::Working);
    ASSERT_EQ(ask.shown.size(), 2u);
    EXPECT_EQ(ask.shown[0].text, c.message);
    EXPECT_EQ(ask.shown[1].text, c.message);
    EXPECT_EQ(ask.Last().caption, "Error");
    EXPECT_FALSE(fs::exists(Path("bad.out")));
  }
  tw::TCryptFileHeader header;
  EXPECT_TRUE(tw::CheckCryptHeader(Path("good.vxc"), ask, &header));
  EXPECT_EQ(header.SourceSize, 9);
  EXPECT_EQ(header.Algorithm, 0);
}

TEST_F(FileCryptTest, WrongPassphraseLeavesAnExistingTargetUntouched) {
  Run(TCryptMode::Encrypt, Make("secret.txt", "the secret"), Path("secret.vxc"), "right");
  std::string target = Make("secret.out", "keep me");

  auto wrong = Run(TCryptMode::Decrypt, Path("secret.vxc"), target, "wrong");
  EXPECT_EQ(wrong.Outcome, TCryptOutcome::WrongPassphrase);
  EXPECT_EQ(wrong.Page, TCryptPage::Settings);
  EXPECT_TRUE(wrong.KeepFields);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "The passphrase you entered is not correct. You must enter the "
                             "corrrect passphrase to decrypt the file.");
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_EQ(lx::ReadWholeFile(target), "keep me");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"secret.out", "secret.txt", "secret.vxc"}));

  // A missing target is not created either.
  Run(TCryptMode::Decrypt, Path("secret.vxc"), Path("new.out"), "wrong");
  EXPECT_FALSE(fs::exists(Path("new.out")));

  auto right = Run(TCryptMode::Decrypt, Path("secret.vxc"), target, "right");
  EXPECT_EQ(right.Outcome, TCryptOutcome::Finished);
  EXPECT_EQ(lx::ReadWholeFile(target), "the secret");
}

TEST_F(FileCryptTest, AnAbortedRunKeepsTheOldTargetAndLeavesNoPartialFile) {
  std::string data = RandomText(3 * 8192 + 10, 2);
  std::string source = Make("data.bin", data);
  std::string target = Make("data.vxc", "previous content");
  abortAfter = 2;
  auto result = Run(TCryptMode::Encrypt, source, target, "pass");
  EXPECT_EQ(result.Outcome, TCryptOutcome::Aborted);
  EXPECT_EQ(result.Page, TCryptPage::Files);
  EXPECT_EQ(progress.size(), 2u) << "the flag is seen after the current piece";
  EXPECT_EQ(lx::ReadWholeFile(target), "previous content");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"data.bin", "data.vxc"}));

  abortAfter = 0;
  abort = false;
  Run(TCryptMode::Encrypt, source, target, "pass");
  abortAfter = 1;
  progress.clear();
  EXPECT_EQ(Run(TCryptMode::Decrypt, target, Path("data.out"), "pass").Outcome,
            TCryptOutcome::Aborted);
  EXPECT_FALSE(fs::exists(Path("data.out")));
}

TEST_F(FileCryptTest, ATargetThatCannotBeCreatedFailsWithTheSystemsText) {
  std::string source = Make("a.txt", "abc");
  auto result = Run(TCryptMode::Encrypt, source, Path("no-such-folder/a.vxc"), "pass");
  EXPECT_EQ(result.Outcome, TCryptOutcome::Failed);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "No such file or directory");
  EXPECT_EQ(ask.Last().caption, "Error");
}

TEST_F(FileCryptTest, ValidationChecksInOrderAndNamesPageAndField) {
  std::string source = Make("in.txt", "x");
  Make("exists.vxc", "y");
  using F = tw::TCryptField;
  struct Case {
    const char* name;
    tw::TCryptFields fields;
    std::string message;
    TCryptPage page;
    F field;
  };
  auto fields = [&](TCryptMode mode, std::string src, std::string dst, lx::AnsiString pass,
                    lx::AnsiString verify) {
    tw::TCryptFields f;
    f.Mode = mode;
    f.Source = std::move(src);
    f.Target = std::move(dst);
    f.Passphrase = std::move(pass);
    f.Verification = std::move(verify);
    return f;
  };
  const auto E = TCryptMode::Encrypt;
  const Case cases[] = {
      {"no source", fields(E, "", "", "", ""), "Missing: Input file name", TCryptPage::Files,
       F::Source},
      {"quotes only", fields(E, "\"\"", "t", "", ""), "Missing: Input file name", TCryptPage::Files,
       F::Source},
      {"no target", fields(E, source, "", "", ""), "Missing: Output file name", TCryptPage::Files,
       F::Target},
      {"question mark", fields(E, source, Path("a?b"), "", ""), "Invalid output file name",
       TCryptPage::Files, F::Target},
      {"folder only", fields(E, source, Path("") + "/", "", ""), "Invalid output file name",
       TCryptPage::Files, F::Target},
      {"missing source", fields(E, Path("gone.txt"), "t", "", ""),
       "Input file does not exist:\r" + Path("gone.txt"), TCryptPage::Files, F::Source},
      {"short passphrase", fields(E, source, "t", "abc", "abc"),
       "Password is too short. Minimum passphrase length is 4 characters", TCryptPage::Settings,
       F::Passphrase},
      {"mismatch", fields(E, source, "t", "abcd", "abce"),
       "Passphrases do not match. Please carefully enter the same passphrase twice.",
       TCryptPage::Settings, F::Verification},
  };
  for (const auto& c : cases) {
    auto v = tw::ValidateCryptInput(c.fields);
    ASSERT_TRUE(v.Problem) << c.name;
    EXPECT_EQ(v.Problem->Message, c.message) << c.name;
    EXPECT_EQ(v.Problem->Page, c.page) << c.name;
    EXPECT_EQ(v.Problem->Field, c.field) << c.name;
  }

  // Passing cases: quotes stripped, a folder that does not exist is not checked here, decrypting
  // asks nothing about the passphrase.
  auto ok = tw::ValidateCryptInput(
      fields(E, "\"" + source + "\"", Path("nowhere/out.vxc"), "abcd", "abcd"));
  EXPECT_FALSE(ok.Problem);
  EXPECT_EQ(ok.Source, source);
  EXPECT_FALSE(ok.TargetExists);
  auto decrypt =
      tw::ValidateCryptInput(fields(TCryptMode::Decrypt, source, Path("exists.vxc"), "", "x"));
  EXPECT_FALSE(decrypt.Problem);
  EXPECT_TRUE(decrypt.TargetExists);
}

TEST_F(FileCryptTest, ConfirmationShowsTheProblemOrAsksBeforeOverwriting) {
  std::string source = Make("in.txt", "x");
  std::string existing = Make("in.txt.vxc", "y");
  tw::TCryptFields f;
  f.Source = source;
  f.Target = existing;
  f.Passphrase = f.Verification = "abcd";
  auto v = tw::ValidateCryptInput(f);

  tw::TCryptProblem stop;
  ask.Answer(MsgAnswer::Cancel);
  EXPECT_FALSE(tw::ConfirmCryptInput(v, ask, true, &stop));
  EXPECT_EQ(ask.Last().text,
            "Output file \"" + existing + "\" already exists. Overwrite existing file?");
  EXPECT_EQ(ask.Last().caption, "Confirmation");
  EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::OkCancel);
  EXPECT_EQ(stop.Page, TCryptPage::Files);

  ask.Answer(MsgAnswer::Ok);
  EXPECT_TRUE(tw::ConfirmCryptInput(v, ask));
  size_t shown = ask.shown.size();
  EXPECT_TRUE(tw::ConfirmCryptInput(v, ask, false)); // already confirmed elsewhere (--force)
  EXPECT_EQ(ask.shown.size(), shown);

  f.Verification = "abce";
  EXPECT_FALSE(tw::ConfirmCryptInput(tw::ValidateCryptInput(f), ask, true, &stop));
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
  EXPECT_EQ(stop.Page, TCryptPage::Settings);
  EXPECT_TRUE(ask.AllAnswered());
}

TEST(FileCryptQuestions, AbortAsksYesOrNo) {
  ScriptedAsk ask;
  ask.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
  EXPECT_FALSE(tw::ConfirmCryptAbort(ask));
  EXPECT_TRUE(tw::ConfirmCryptAbort(ask));
  EXPECT_EQ(ask.Last().text, "Abort process?");
  EXPECT_EQ(ask.Last().caption, "Confirmation");
  EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::YesNo);
}

TEST(FileCryptNames, DefaultTargets) {
  EXPECT_EQ(tw::DefaultCryptTarget(TCryptMode::Encrypt, "report.doc"), "report.doc.vxc");
  EXPECT_EQ(tw::DefaultCryptTarget(TCryptMode::Decrypt, "report.txt.VXC"), "report.txt");
  EXPECT_EQ(tw::DefaultCryptTarget(TCryptMode::Decrypt, "/a.d/report"), "/a.d/report");
}

// The header's size is the only check of the data's length: a file cut short or with bytes
// appended still gives every byte after the header, and a warning to show after the run.
TEST_F(FileCryptTest, DataOfAnotherLengthThanTheHeaderSaysGivesAWarning) {
  const std::string data = RandomText(20000, 3);
  Run(TCryptMode::Encrypt, Make("data.bin", data), Path("data.vxc"), "pass", 1);
  const std::string file = lx::ReadWholeFile(Path("data.vxc"));
  struct Case {
    const char* label;
    std::string damaged;
    std::string warning; // empty: none
  };
  const Case cases[] = {
      {"intact", file, ""},
      {"one byte short", file.substr(0, file.size() - 1),
       "The encrypted file is damaged: it holds 19999 bytes of data where its header says 20000."},
      {"no data at all", file.substr(0, 44),
       "The encrypted file is damaged: it holds 0 bytes of data where its header says 20000."},
      {"three bytes appended", file + "abc",
       "The encrypted file is damaged: it holds 20003 bytes of data where its header says 20000."},
      {"a whole piece appended", file + std::string(8192, 'x'),
       "The encrypted file is damaged: it holds 28192 bytes of data where its header says 20000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ask.shown.clear();
    Make("damaged.vxc", c.damaged);
    auto result = Run(TCryptMode::Decrypt, Path("damaged.vxc"), Path("damaged.out"), "pass");
    EXPECT_EQ(result.Outcome, TCryptOutcome::Finished);
    EXPECT_EQ(result.Warning.value_or(""), c.warning);
    EXPECT_TRUE(ask.shown.empty()) << "the caller shows the warning";
    const std::string out = lx::ReadWholeFile(Path("damaged.out"));
    ASSERT_EQ(out.size(), c.damaged.size() - 44);
    // The whole blocks they share decipher as before; a new tail does not.
    const size_t common = std::min(out.size(), data.size()) / 8 * 8;
    EXPECT_EQ(out.substr(0, common), data.substr(0, common));
  }
}
