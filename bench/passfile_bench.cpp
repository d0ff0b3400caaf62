// Reading and writing a password file of 100,000 accounts of about 200 bytes each, beside the
// chained cipher alone over the same number of body bytes, and the peak memory of a read and a
// write. Prints the ratios the reader and writer aim at after the table, then the reader's ratio
// again from reads and decipherings taken in turns.
//
// The file lives in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists (so that the figures are
// of the program and not of the disk's flush), else the temporary folder.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "median_reporter.h"
#include "passfile/cipher.h"
#include "passfile/passfile_io.h"
#include "passfile/passphrase_prompt.h"

namespace {

using bench_support::BenchFolder;
using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::MakeAccounts;
using bench_support::SilentAsk;

std::string FilePath(int algorithm) {
  return BenchFolder() + "/tallowin_bench_" + std::to_string(::getpid()) + "_" +
         std::to_string(algorithm) + ".ack";
}

// Runs in a child process of its own, so that no memory freed earlier is reused.
template <typename F> void InChild(F measure) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    measure();
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

struct Fixture {
  std::string path;
  std::size_t bodySize = 0;
};

// Writes the file once per algorithm and keeps its name and body size.
const Fixture& FileFor(int algorithm) {
  static std::map<int, Fixture> fixtures;
  auto found = fixtures.find(algorithm);
  if (found != fixtures.end()) return found->second;
  Fixture f;
  f.path = FilePath(algorithm);
  // Made in a child, so that this process's heap stays small for the memory measurements.
  InChild([&] {
    auto list = MakeAccounts();
    tw::TPassFileInfo info;
    info.FileName = f.path;
    info.Algorithm = static_cast<std::uint8_t>(algorithm);
    info.AccessPassphrase = kPassphrase;
    tw::TCategoryTable categories;
    SilentAsk ask;
    if (!tw::WritePassFile(info, list.get(), categories, ask)) std::abort();
  });
  std::ifstream in(f.path, std::ios::binary);
  unsigned char header[12];
  in.read(reinterpret_cast<char*>(header), 12);
  f.bodySize = header[8] | header[9] << 8 | header[10] << 16 | std::size_t(header[11]) << 24;
  return fixtures[algorithm] = f;
}

void Read(benchmark::State& state, int algorithm) {
  const Fixture& f = FileFor(algorithm);
  tw::TCategoryTable categories;
  FixedPrompt prompt;
  SilentAsk ask;
  for (auto _ : state) {
    tw::TPassFileInfo info;
    info.FileName = f.path;
    auto list = tw::ReadPassFile(info, false, categories, prompt, ask).Accounts;
    if (!list || list->Count() != kAccounts) state.SkipWithError("read failed");
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bodySize));
}

void Write(benchmark::State& state, int algorithm) {
  const Fixture& f = FileFor(algorithm);
  auto list = MakeAccounts();
  tw::TCategoryTable categories;
  SilentAsk ask;
  tw::TPassFileInfo info;
  info.FileName = f.path + ".out";
  info.Algorithm = static_cast<std::uint8_t>(algorithm);
  info.AccessPassphrase = kPassphrase;
  for (auto _ : state) {
    if (!tw::WritePassFile(info, list.get(), categories, ask)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(info.FileName);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bodySize));
}

void CipherOnly(benchmark::State& state, int algorithm, bool encrypt) {
  const std::size_t size = FileFor(algorithm).bodySize;
  tw::SecureBytes data(size, 0x5A);
  tw::SecureBytes out(size);
  auto keyed = tw::KeyCipher(algorithm, kPassphrase);
  for (auto _ : state) {
    keyed.Cipher->ResetChain();
    if (encrypt)
      keyed.Cipher->EncryptChained(data.data(), out.data(), size);
    else
      keyed.Cipher->DecryptChained(data.data(), data.data(), size);
    benchmark::DoNotOptimize(data.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void ReadBlowfish(benchmark::State& s) { Read(s, tw::kAlgorithmBlowfish); }
void DecipherBlowfish(benchmark::State& s) { CipherOnly(s, tw::kAlgorithmBlowfish, false); }
void WriteBlowfish(benchmark::State& s) { Write(s, tw::kAlgorithmBlowfish); }
void EncipherBlowfish(benchmark::State& s) { CipherOnly(s, tw::kAlgorithmBlowfish, true); }
void ReadIdea(benchmark::State& s) { Read(s, tw::kAlgorithmIdea); }
void DecipherIdea(benchmark::State& s) { CipherOnly(s, tw::kAlgorithmIdea, false); }
void WriteIdea(benchmark::State& s) { Write(s, tw::kAlgorithmIdea); }
void EncipherIdea(benchmark::State& s) { CipherOnly(s, tw::kAlgorithmIdea, true); }

BENCHMARK(ReadBlowfish)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DecipherBlowfish)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteBlowfish)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncipherBlowfish)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadIdea)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DecipherIdea)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteIdea)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncipherIdea)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintGoals(const bench_support::MedianReporter& times) {
  std::printf("\nGoals (CPU time; real time in brackets)\n");
  const char* pairs[][3] = {{"ReadBlowfish", "DecipherBlowfish", "read / decipher, Blowfish"},
                            {"WriteBlowfish", "EncipherBlowfish", "write / encipher, Blowfish"},
                            {"ReadIdea", "DecipherIdea", "read / decipher, IDEA"},
                            {"WriteIdea", "EncipherIdea", "write / encipher, IDEA"}};
  for (const auto& p : pairs)
    std::printf("  %-28s %.2fx [%.2fx] (goal <= 1.3x)\n", p[2], times.CpuRatio(p[0], p[1]),
                times.RealRatio(p[0], p[1]));
}

// Kilobytes of the named line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Starts the high-water mark of the resident set afresh at the current size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void MeasureMemory(int algorithm) {
  const Fixture& f = FileFor(algorithm);
  const double body = static_cast<double>(f.bodySize) / 1024;
  InChild([&] {
    tw::TCategoryTable categories;
    FixedPrompt prompt;
    SilentAsk ask;
    tw::TPassFileInfo info;
    info.FileName = f.path;
    ResetPeak();
    const long before = StatusKb("VmRSS");
    const double started = CpuMs();
    auto list = tw::ReadPassFile(info, false, categories, prompt, ask).Accounts;
    const double readMs = CpuMs() - started;
    const long peak = StatusKb("VmHWM"), after = StatusKb("VmRSS");
    // The same number of bytes deciphered alone, after the read so that it doesn't count above.
    tw::SecureBytes data(f.bodySize, 0x5A);
    auto keyed = tw::KeyCipher(algorithm, kPassphrase);
    const double cipherStarted = CpuMs();
    keyed.Cipher->DecryptChained(data.data(), data.data(), data.size());
    const double cipherMs = CpuMs() - cipherStarted;
    std::printf("  read,  %-9s once in a fresh process: %.1f ms CPU, deciphering alone %.1f ms: "
                "%.2fx\n",
                tw::kAlgorithmNames[algorithm], readMs, cipherMs, readMs / cipherMs);
    std::printf("  read,  %-9s peak %6ld KiB = %.2fx the plain body (%.0f KiB); the accounts "
                "read hold %ld KiB = %.2fx (goal <= 3x)\n",
                tw::kAlgorithmNames[algorithm], peak - before, (peak - before) / body, body,
                after - before, (after - before) / body);
  });
  InChild([&] {
    auto list = MakeAccounts();
    tw::TCategoryTable categories;
    SilentAsk ask;
    tw::TPassFileInfo info;
    info.FileName = f.path + ".mem";
    info.Algorithm = static_cast<std::uint8_t>(algorithm);
    info.AccessPassphrase = kPassphrase;
    ResetPeak();
    const long before = StatusKb("VmRSS");
    tw::WritePassFile(info, list.get(), categories, ask);
    const long peak = StatusKb("VmHWM");
    std::filesystem::remove(info.FileName);
    std::printf("  write, %-9s peak %6ld KiB = %.2fx the plain body (goal <= 3x)\n",
                tw::kAlgorithmNames[algorithm], peak - before, (peak - before) / body);
  });
}

// Rounds of one read beside deciphering the same bytes alone, back to back, so that both see the
// machine in the same state; the median of the rounds' ratios. Figures taken minutes apart on a
// shared machine drift by more than the difference measured.
void MeasurePairs(int algorithm) {
  constexpr int kRounds = 15;
  const Fixture& f = FileFor(algorithm);
  tw::TCategoryTable categories;
  FixedPrompt prompt;
  SilentAsk ask;
  tw::SecureBytes data(f.bodySize, 0x5A);
  auto keyed = tw::KeyCipher(algorithm, kPassphrase);
  std::vector<double> ratios, reads;
  for (int round = 0; round < kRounds; ++round) {
    tw::TPassFileInfo info;
    info.FileName = f.path;
    const double started = CpuMs();
    auto list = tw::ReadPassFile(info, false, categories, prompt, ask).Accounts;
    const double readMs = CpuMs() - started;
    if (!list || list->Count() != kAccounts) std::abort();
    list.reset();
    keyed.Cipher->ResetChain();
    const double cipherStarted = CpuMs();
    keyed.Cipher->DecryptChained(data.data(), data.data(), data.size());
    const double cipherMs = CpuMs() - cipherStarted;
    ratios.push_back(readMs / cipherMs);
    reads.push_back(readMs);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(reads.begin(), reads.end());
  std::printf("  read / decipher, %-9s %.2fx, median of %d rounds side by side (read %.1f ms CPU; "
              "goal <= 1.3x)\n",
              tw::kAlgorithmNames[algorithm], ratios[kRounds / 2], kRounds, reads[kRounds / 2]);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The files are made before any measurement, so that every child finds them.
  for (int algorithm : {tw::kAlgorithmBlowfish, tw::kAlgorithmIdea})
    FileFor(algorithm);
  std::printf("Peak memory above the resident set at the start of the operation\n");
  for (int algorithm : {tw::kAlgorithmBlowfish, tw::kAlgorithmIdea})
    MeasureMemory(algorithm);
  std::printf("\n");
  bench_support::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals(reporter);
  std::printf("\nRead and decipher alone in turns\n");
  for (int algorithm : {tw::kAlgorithmBlowfish, tw::kAlgorithmIdea})
    MeasurePairs(algorithm);
  benchmark::Shutdown();
  for (int algorithm : {tw::kAlgorithmBlowfish, tw::kAlgorithmIdea})
    std::filesystem::remove(FileFor(algorithm).path);
  return 0;
}
