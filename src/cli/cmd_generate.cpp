// tallowin-cli generate over the passphrase generator and the system's random source, with the
// generator settings of the options file unless the command line gives others.
#include "cli/cmd_generate.h"

#include <charconv>
#include <ostream>

#include "app/forms/random_pass_dialog.h"
#include "lx/charset.h"
#include "lx/error.h"
#include "lx/random_source.h"
#include "tools/passgen.h"

namespace cli {

namespace {

constexpr const char* kUsage = "usage: tallowin-cli generate [--pattern P] [--length MIN-MAX] "
                               "[--weights UPPER,DIGITS,PUNCTUATION] [--space] [--count N]";
constexpr int kMaxLength = 999;
constexpr int kMaxCount = 1000000;

int Number(std::string_view text, int from, int to, const char* what) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < from || value > to)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(from) +
                     " to " + std::to_string(to) + ": \"" + std::string(text) + "\"");
  return value;
}

} // namespace

int GenerateCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, {"pattern", "length", "weights", "count"}, {"space"});
  if (!args.positional.empty()) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  app::configuration::TTallowinOptions o = ctx.options;
  app::configuration::CorrectRndPass(o);
  std::optional<lx::AnsiString> pattern;
  if (auto p = args.Value("pattern")) {
    if (p->empty()) throw UsageError("The pattern is empty.");
    pattern = lx::Utf8ToAnsi(*p);
    if (!pattern)
      throw UsageError(
          "The pattern holds a character that a passphrase cannot hold (Windows-1252).");
    o.RndPassTemplateUse = true;
  } else if (args.Has("length") || args.Has("weights") || args.Has("space")) {
    o.RndPassTemplateUse = false; // settings of the weighted mode ask for it
  } else {
    pattern = lx::Utf8ToAnsi(o.RndPassTemplate);
  }
  if (auto length = args.Value("length")) {
    const auto dash = length->find('-');
    if (dash == std::string::npos) throw UsageError("The length must be given as MIN-MAX.");
    o.RndPassMinLen = Number(std::string_view(*length).substr(0, dash), 1, kMaxLength, "MIN");
    o.RndPassMaxLen = Number(std::string_view(*length).substr(dash + 1), 1, kMaxLength, "MAX");
    if (o.RndPassMinLen > o.RndPassMaxLen) throw UsageError("MIN must not exceed MAX.");
  }
  if (auto weights = args.Value("weights")) {
    std::string_view rest = *weights;
    int* targets[] = {&o.RndPassUpAlphW, &o.RndPassNumW, &o.RndPassNonAlphW};
    const char* names[] = {"UPPER", "DIGITS", "PUNCTUATION"};
    for (int i = 0; i < 3; ++i) {
      const auto comma = rest.find(',');
      if ((i < 2) == (comma == std::string_view::npos))
        throw UsageError("The weights must be given as UPPER,DIGITS,PUNCTUATION.");
      *targets[i] = Number(rest.substr(0, comma), 0, 100, names[i]);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    if (o.RndPassUpAlphW + o.RndPassNumW + o.RndPassNonAlphW > 100)
      throw UsageError("The weights must add up to 100 or less.");
  }
  if (args.Has("space")) o.RndPassAllowSpace = true;
  const int count = args.Value("count") ? Number(*args.Value("count"), 1, kMaxCount, "N") : 1;

  tools::TPassGenSettings settings = app::forms::GeneratorSettings(o);
  if (pattern) settings.Pattern = lx::AnsiBytes(*pattern);
  lx::TSystemRandom random;
  for (int i = 0; i < count; ++i) {
    const lx::AnsiString passphrase = tools::GenerateRandomPassphrase(random, settings);
    if (passphrase.empty()) throw lx::Error("The generator settings give no passphrase.");
    ctx.out << AnsiTerminalText(passphrase) << '\n';
  }
  return 0;
}

} // namespace cli
