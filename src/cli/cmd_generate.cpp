// tallowin-cli generate over the passphrase generator and the system's random source, with the
// generator settings of the options file unless the command line gives others.
#include "cli/cmd_generate.h"

#include <ostream>

#include "cli/generator_options.h"

namespace cli {

namespace {

constexpr const char* kUsage = "usage: tallowin-cli generate [--pattern P] [--length MIN-MAX] "
                               "[--weights UPPER,DIGITS,PUNCTUATION] [--space] [--count N]";
constexpr int kMaxCount = 1000000;

} // namespace

int GenerateCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, {"pattern", "length", "weights", "count"}, {"space"});
  if (!args.positional.empty()) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  CommandLineGenerator generator(args, ctx.options);
  const int count =
      args.Value("count") ? NumberArgument(*args.Value("count"), 1, kMaxCount, "N") : 1;
  for (int i = 0; i < count; ++i)
    ctx.out << AnsiTerminalText(generator.Generate()) << '\n';
  return 0;
}

} // namespace cli
