// tallowin-cli generate: options, their checks, and the options file's settings as the default.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/configuration/options.h"
#include "cli/cli.h"
#include "integration/integration_registrar.h"
#include "support/cli_runner.h"

using testing_support::RunScript;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool AllOf(const std::string& s, std::string_view set) {
  return s.find_first_not_of(set) == std::string::npos;
}

TEST(GenerateCli, OptionsShapeThePassphrases) {
  auto pattern = RunScript({"generate", "--pattern", "Cv#-x", "--count", "50"});
  ASSERT_EQ(pattern.code, 0) << pattern.err;
  const auto lines = Lines(pattern.out);
  ASSERT_EQ(lines.size(), 50u);
  std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_GT(distinct.size(), 40u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.size(), 5u) << l;
    EXPECT_TRUE(AllOf(l.substr(0, 1), "BCDFGHJKLMNPQRSTVWXZ")) << l;
    EXPECT_TRUE(AllOf(l.substr(1, 1), "aeiouy")) << l;
    EXPECT_TRUE(AllOf(l.substr(2, 1), "0123456789")) << l;
    EXPECT_EQ(l.substr(3), "-x");
  }

  auto digits =
      RunScript({"generate", "--length", "30-30", "--weights", "0,100,0", "--count", "20"});
  ASSERT_EQ(digits.code, 0) << digits.err;
  for (const auto& l : Lines(digits.out)) {
    ASSERT_EQ(l.size(), 30u);
    EXPECT_TRUE(AllOf(l, "0123456789")) << l;
    for (std::size_t k = 1; k < l.size(); ++k)
      EXPECT_NE(l[k], l[k - 1]) << l;
  }

  // Lengths from MIN up to MAX - 1; the blank shows up with --space and much punctuation.
  auto spaced = RunScript(
      {"generate", "--length", "10-14", "--weights", "0,0,100", "--space", "--count", "200"});
  ASSERT_EQ(spaced.code, 0) << spaced.err;
  std::set<std::size_t> lengths;
  bool blank = false;
  for (const auto& l : Lines(spaced.out)) {
    lengths.insert(l.size());
    blank = blank || l.find(' ') != std::string::npos;
  }
  EXPECT_EQ(lengths, (std::set<std::size_t>{10, 11, 12, 13}));
  EXPECT_TRUE(blank);
}

TEST(GenerateCli, UsesTheOptionsFileSettingsWithoutOptions) {
  app::configuration::TTallowinOptions options;
  tw::StandInIntegrationRegistrar registrar;
  app::configuration::SetDefaultOptions(options, "", registrar);
  options.RndPassTemplate = "##-##";
  options.RndPassTemplateUse = true;
  std::istringstream in;
  std::ostringstream out, err;
  cli::StreamPassphrases source(in);
  ASSERT_EQ(
      cli::RunCli({"generate"}, in, out, err, source, false, lx::FileLock::kDefaultWait, &options),
      0);
  const auto line = Lines(out.str()).at(0);
  EXPECT_EQ(line.size(), 5u);
  EXPECT_EQ(line[2], '-');

  // The defaults: weighted, 5 to 9 characters.
  auto plain = RunScript({"generate", "--count", "100"});
  ASSERT_EQ(plain.code, 0);
  for (const auto& l : Lines(plain.out)) {
    EXPECT_GE(l.size(), 5u);
    EXPECT_LE(l.size(), 9u);
  }
}

TEST(GenerateCli, RejectsBadOptionsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"generate", "--length", "10"}, 2, "MIN-MAX"},
      {{"generate", "--length", "12-10"}, 2, "MIN must not exceed MAX"},
      {{"generate", "--length", "0-10"}, 2, "MIN must be a whole number from 1 to 999"},
      {{"generate", "--length", "5-x"}, 2, "MAX must be a whole number"},
      {{"generate", "--weights", "50,60,0"}, 2, "add up to 100 or less"},
      {{"generate", "--weights", "10,10"}, 2, "UPPER,DIGITS,PUNCTUATION"},
      {{"generate", "--weights", "10,10,10,10"}, 2, "UPPER,DIGITS,PUNCTUATION"},
      {{"generate", "--weights", "-1,10,10"}, 2, "UPPER must be"},
      {{"generate", "--count", "0"}, 2, "N must be a whole number from 1"},
      {{"generate", "--pattern", ""}, 2, "pattern is empty"},
      {{"generate", "--pattern", "\xE2\x82\xAC\xE2\x9C\x93"}, 2, "Windows-1252"},
      {{"generate", "extra"}, 2, "usage: tallowin-cli generate"},
      {{"generate", "--bogus"}, 2, "bogus"},
  };
  for (const auto& c : cases) {
    auto r = RunScript(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << ": " << r.err;
    EXPECT_EQ(r.out, "");
  }
}

} // namespace
