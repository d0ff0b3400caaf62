// Generator settings from the options file and the command line.
#include "cli/generator_options.h"

#include "app/forms/random_pass_dialog.h"
#include "lx/charset.h"
#include "lx/error.h"

namespace cli {

namespace {
// The upper bound of MIN and MAX in --length.
constexpr int kMaxLength = 999;
} // namespace

CommandLineGenerator::CommandLineGenerator(const ParsedArgs& args,
                                           const app::configuration::TTallowinOptions& options)
    : options_(options) {
  app::configuration::TTallowinOptions& o = options_;
  // Applied to the copy before any command-line value; the caller's options are never changed.
  app::configuration::CorrectRndPass(o);
  // --pattern must be non-empty and representable in Windows-1252, and it turns template use on.
  if (auto p = args.Value("pattern")) {
    if (p->empty()) throw UsageError("The pattern is empty.");
    pattern_ = lx::Utf8ToAnsi(*p);
    if (!pattern_)
      throw UsageError(
          "The pattern holds a character that a passphrase cannot hold (Windows-1252).");
    o.RndPassTemplateUse = true;
  } else if (args.Has("length") || args.Has("weights") || args.Has("space")) {
    o.RndPassTemplateUse = false; // settings of the weighted mode ask for it
  } else {
    // Otherwise the options file's pattern is taken, and template use stays as the file sets it;
    // if that pattern has no Windows-1252 form, pattern_ stays empty.
    pattern_ = lx::Utf8ToAnsi(o.RndPassTemplate);
  }
  if (auto length = args.Value("length")) {
    // Split at the first dash: "8-16" gives MIN 8 and MAX 16, while "16" throws. "-5" leaves MIN
    // empty, which NumberArgument rejects.
    const auto dash = length->find('-');
    if (dash == std::string::npos) throw UsageError("The length must be given as MIN-MAX.");
    o.RndPassMinLen =
        NumberArgument(std::string_view(*length).substr(0, dash), 1, kMaxLength, "MIN");
    o.RndPassMaxLen =
        NumberArgument(std::string_view(*length).substr(dash + 1), 1, kMaxLength, "MAX");
    if (o.RndPassMinLen > o.RndPassMaxLen) throw UsageError("MIN must not exceed MAX.");
  }
  if (auto weights = args.Value("weights")) {
    std::string_view rest = *weights;
    int* targets[] = {&o.RndPassUpAlphW, &o.RndPassNumW, &o.RndPassNonAlphW};
    const char* names[] = {"UPPER", "DIGITS", "PUNCTUATION"};
    for (int i = 0; i < 3; ++i) {
      const auto comma = rest.find(',');
      // The first two pieces must end in a comma and the third must not. "20,20" fails at the
      // third piece, and "20,20,10,5" fails because the third still has a comma.
      if ((i < 2) == (comma == std::string_view::npos))
        throw UsageError("The weights must be given as UPPER,DIGITS,PUNCTUATION.");
      *targets[i] = NumberArgument(rest.substr(0, comma), 0, 100, names[i]);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    // For example, 50,40,20 adds up to 110 and is rejected.
    if (o.RndPassUpAlphW + o.RndPassNumW + o.RndPassNonAlphW > 100)
      throw UsageError("The weights must add up to 100 or less.");
  }
  if (args.Has("space")) o.RndPassAllowSpace = true;
  // The settings are built from the adjusted copy. Pattern is then pointed into pattern_, which is
  // why the class cannot be copied.
  settings_ = app::forms::GeneratorSettings(o);
  if (pattern_) settings_.Pattern = lx::AnsiBytes(*pattern_);
}

lx::AnsiString CommandLineGenerator::Generate() {
  lx::AnsiString passphrase = tools::GenerateRandomPassphrase(random_, settings_);
  // An empty result is reported as an error instead of being returned as a blank passphrase.
  if (passphrase.empty()) throw lx::Error("The generator settings give no passphrase.");
  return passphrase;
}

} // namespace cli
