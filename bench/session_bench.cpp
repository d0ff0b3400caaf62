// Opening and saving a password file of 100,000 accounts through the document session (the
// passphrase prompt answered at once, the backup made, the lock taken), beside the reader and the
// writer alone in the same run. Prints what the session adds after the table.
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/documents/document_session.h"
#include "bench_accounts.h"
#include "core/category_table.h"
#include "lx/ask.h"
#include "median_reporter.h"
#include "passfile/passfile_io.h"
#include "passfile/passphrase_prompt.h"

namespace {

using bench_support::BenchFolder;
using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::SilentAsk;

// The process id keeps the files of runs side by side apart; what names the file's role ("read",
// "write", "save").
std::string FileName(const char* what) {
  return BenchFolder() + "/tallowin_session_bench_" + std::to_string(::getpid()) + "_" + what +
         ".ack";
}

// The file that is opened, written once.
const std::string& ReadFile() {
  // The static is set on the first call only, so the 100,000 accounts are made and written once
  // for every benchmark that opens this file.
  static const std::string path = [] {
    std::string p = FileName("read");
    auto list = bench_support::MakeAccounts();
    bench_support::WriteAccountsFile(p, *list);
    return p;
  }();
  return path;
}

// Both session benchmarks use these options: the recent-files list and the backup are on, autosave
// is off.
app::configuration::TTallowinOptions SessionOptions() {
  app::configuration::TTallowinOptions options;
  options.MRUUse = true;
  options.MRUCount = 5;
  options.MakeBackup = true;
  options.AutoSave = false;
  return options;
}

// The benchmark names must stay as they are: the reporter keys times by function name, and
// PrintSummary looks them up by these strings.
void ReadAlone(benchmark::State& state) { bench_support::ReadFileRepeatedly(state, ReadFile()); }

void OpenThroughSession(benchmark::State& state) {
  app::configuration::TTallowinOptions options = SessionOptions();
  tw::TCategoryTable categories;
  FixedPrompt prompt;
  SilentAsk ask;
  app::documents::TDocumentSession session(options, categories, ask, prompt);
  for (auto _ : state) {
    // A failed open or a short list skips the run with an error; the reporter drops such runs, so
    // the summary shows 0 for this pair.
    if (!session.OpenFile(ReadFile()) || session.Accounts()->Count() != kAccounts)
      state.SkipWithError("open failed");
    // Releasing the list is left out here as above.
    state.PauseTiming();
    // Closing is untimed, so each iteration opens the file afresh into an empty session.
    session.CloseFile();
    state.ResumeTiming();
  }
}

void WriteAlone(benchmark::State& state) {
  auto list = bench_support::MakeAccounts();
  tw::TCategoryTable categories;
  SilentAsk ask;
  tw::TPassFileInfo info;
  info.FileName = FileName("write");
  info.AccessPassphrase = kPassphrase;
  // The same file is overwritten on every iteration and removed once at the end.
  for (auto _ : state)
    if (!tw::WritePassFile(info, list.get(), categories, ask)) state.SkipWithError("write failed");
  std::filesystem::remove(info.FileName);
}

// Every save after the first also replaces the backup.
void SaveThroughSession(benchmark::State& state) {
  app::configuration::TTallowinOptions options = SessionOptions();
  tw::TCategoryTable categories;
  FixedPrompt prompt;
  SilentAsk ask;
  app::documents::TDocumentSession session(options, categories, ask, prompt);
  tw::TPassFileInfo info;
  info.FileName = FileName("save");
  info.AccessPassphrase = kPassphrase;
  // The new file and the adopted list of 100,000 accounts are set up once, before timing; without
  // them there is nothing to save, so the program aborts.
  if (!session.NewFile(info)) std::abort();
  session.Adopt(session.Info(), bench_support::MakeAccounts());
  for (auto _ : state) {
    // The document is marked changed before each save, as after an edit.
    session.SetModified(true);
    if (!session.SaveFile()) state.SkipWithError("save failed");
  }
  // The save leaves the file, its backup and its lock; all three are removed.
  session.CloseFile();
  std::filesystem::remove(info.FileName);
  std::filesystem::remove(info.FileName + ".bak");
  std::filesystem::remove(info.FileName + ".lock");
}

// With five repetitions the reporter keeps the median of the five for each name.
BENCHMARK(ReadAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(OpenThroughSession)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(WriteAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(SaveThroughSession)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void PrintSummary(const bench_support::MedianReporter& times) {
  auto added = [&](bool cpu, const char* a, const char* b) {
    const double ratio = cpu ? times.CpuRatio(a, b) : times.RealRatio(a, b);
    // The ratio becomes a percentage added: a ratio of 1.03 gives +3.0; a ratio of 0, where either
    // benchmark did not run, gives 0.
    return ratio ? (ratio - 1) * 100 : 0.0;
  };
  std::printf("\nWhat the session adds (medians; CPU time, real time in brackets; goal <= 5%%)\n");
  std::printf("  open / read alone   %+.1f%% [%+.1f%%]\n",
              added(true, "OpenThroughSession", "ReadAlone"),
              added(false, "OpenThroughSession", "ReadAlone"));
  std::printf("  save / write alone  %+.1f%% [%+.1f%%]\n",
              added(true, "SaveThroughSession", "WriteAlone"),
              added(false, "SaveThroughSession", "WriteAlone"));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The read file is written before any benchmark runs, so its making falls in no timed run.
  ReadFile();
  bench_support::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  // Opening the file also leaves a lock file beside it, so both are removed.
  std::filesystem::remove(ReadFile());
  std::filesystem::remove(ReadFile() + ".lock");
  return 0;
}
