// Passphrase generation in weighted mode (16 characters, default weights), 1,000,000 a run, from
// the system's cryptographic source and from the seeded generator; and the strength estimate of a
// 64-character passphrase, which runs on every key press in a passphrase field.
#include <benchmark/benchmark.h>

#include "lx/random_source.h"
#include "tools/passgen.h"
#include "tools/strength.h"

namespace {

constexpr int kPassphrases = 1000000;
const tools::TPassGenSettings kSixteen{false, "", false, 15, 15, 10, 16, 16};

template <class Source> void Weighted16(benchmark::State& state) {
  Source random;
  for (auto _ : state) {
    for (int i = 0; i < kPassphrases; ++i) {
      auto passphrase = tools::GenerateRandomPassphrase(random, kSixteen);
      benchmark::DoNotOptimize(passphrase.data());
    }
  }
  state.counters["passphrases/s"] =
      benchmark::Counter(double(kPassphrases) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(Weighted16<lx::TSystemRandom>)->Name("Weighted16/system")->Unit(benchmark::kMillisecond);
BENCHMARK(Weighted16<lx::TLcgRandom>)->Name("Weighted16/lcg")->Unit(benchmark::kMillisecond);

void Strength64(benchmark::State& state) {
  lx::TSystemRandom random;
  const auto passphrase =
      tools::GenerateRandomPassphrase(random, {false, "", true, 15, 15, 10, 64, 64});
  const std::string text(lx::AnsiBytes(passphrase));
  for (auto _ : state)
    benchmark::DoNotOptimize(tools::EstimateStrength(text).Bits);
}
BENCHMARK(Strength64)->Unit(benchmark::kMillisecond);

// A 64-character passphrase of words and digits, where the estimator finds many matches.
void Strength64Words(benchmark::State& state) {
  const std::string text = "correcthorsebatterystaple1987passwordqwertyDragonMonkey2020abcde";
  for (auto _ : state)
    benchmark::DoNotOptimize(tools::EstimateStrength(text).Bits);
}
BENCHMARK(Strength64Words)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
