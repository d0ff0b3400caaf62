// tallowin-cli list and search over a password file of 100,000 accounts, each run as its own
// process as a user runs it (start, passphrase on standard input, output to /dev/null, exit),
// beside deciphering the same body alone, for Blowfish and IDEA, in one run. Prints the ratios
// after the table (goal: at most 2x deciphering alone).
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_accounts.h"
#include "median_reporter.h"
#include "passfile/cipher.h"
#include "passfile/passfile_info.h"
#include "passfile/secure_memory.h"

extern char** environ;

namespace {

using bench_support::kPassphrase;

struct TFile {
  std::string path;
  std::size_t bodySize = 0;
};

const TFile& FileFor(int algorithm) {
  static TFile files[2];
  TFile& f = files[algorithm];
  if (f.path.empty()) {
    f.path = bench_support::BenchFolder() + "/tallowin_cli_list_bench_" +
             std::to_string(::getpid()) + "_" + std::to_string(algorithm) + ".ack";
    auto list = bench_support::MakeAccounts();
    tw::TPassFileInfo info;
    info.FileName = f.path;
    info.Algorithm = static_cast<std::uint8_t>(algorithm);
    info.AccessPassphrase = kPassphrase;
    tw::TCategoryTable categories;
    bench_support::SilentAsk ask;
    if (!tw::WritePassFile(info, list.get(), categories, ask)) std::abort();
    f.bodySize = std::filesystem::file_size(f.path) - tw::kPassFileHeaderSize;
  }
  return f;
}

// Runs the program with the passphrase on standard input and its output thrown away; its exit
// code.
int RunCli(const std::vector<std::string>& args) {
  int input[2];
  if (::pipe(input) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(TALLOWIN_CLI)};
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, TALLOWIN_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  const std::string line = std::string(kPassphrase) + "\n";
  if (spawned == 0 && ::write(input[1], line.data(), line.size()) < 0) std::perror("write");
  ::close(input[1]);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Decipher(benchmark::State& state, int algorithm) {
  const std::size_t size = FileFor(algorithm).bodySize;
  tw::SecureBytes data(size, 0x5A);
  auto keyed = tw::KeyCipher(algorithm, kPassphrase);
  for (auto _ : state) {
    keyed.Cipher->ResetChain();
    keyed.Cipher->DecryptChained(data.data(), data.data(), size);
    benchmark::DoNotOptimize(data.data());
  }
}

void Command(benchmark::State& state, int algorithm, const std::vector<std::string>& args,
             int expectedCode) {
  std::vector<std::string> line = args;
  line.insert(line.begin() + 1, FileFor(algorithm).path);
  for (auto _ : state)
    if (RunCli(line) != expectedCode) state.SkipWithError("the command failed");
}

void DecipherBlowfish(benchmark::State& s) { Decipher(s, tw::kAlgorithmBlowfish); }
void ListBlowfish(benchmark::State& s) { Command(s, tw::kAlgorithmBlowfish, {"list"}, 0); }
// A text no account holds: every field of every account is looked at.
void SearchBlowfish(benchmark::State& s) {
  Command(s, tw::kAlgorithmBlowfish, {"search", "no account holds this"}, 1);
}
void DecipherIdea(benchmark::State& s) { Decipher(s, tw::kAlgorithmIdea); }
void ListIdea(benchmark::State& s) { Command(s, tw::kAlgorithmIdea, {"list"}, 0); }
void SearchIdea(benchmark::State& s) {
  Command(s, tw::kAlgorithmIdea, {"search", "no account holds this"}, 1);
}

// Real time: the commands run in processes of their own.
BENCHMARK(DecipherBlowfish)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(ListBlowfish)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(SearchBlowfish)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(DecipherIdea)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(ListIdea)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(SearchIdea)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::MedianReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("\nGoals (real time; at most 2x deciphering alone)\n");
  for (const char* cipher : {"Blowfish", "Idea"})
    for (const char* command : {"List", "Search"}) {
      const double ratio =
          times.RealRatio(std::string(command) + cipher, std::string("Decipher") + cipher);
      std::printf("  %s / decipher, %s  %.2fx\n", command, cipher, ratio);
    }
  for (int algorithm : {0, 1})
    std::filesystem::remove(FileFor(algorithm).path);
  benchmark::Shutdown();
  return 0;
}
