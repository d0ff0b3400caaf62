// Taking in a change another program made to the open password file (100,000 accounts of
// everyday size, Blowfish), beside the reader alone in the same run: telling the change (stat,
// then SHA-256 of the bytes), reading the file again and reloading it as the document, with two
// of the reload's steps alone. Then the three-way merge of two diverged lists of 100,000 accounts
// against their common version (goal under 1 s), and their union. Prints the reload's ratio to
// the reader after the table (goal under 1.5x).
//
// Measured on two cores (medians, --benchmark_min_time=1, 5 repetitions): read alone 154 ms;
// detect and reload 193 ms, 1.25x (detect 10, read again beside the fingerprint 162, reload 31);
// snapshot of the accounts 22, release of a list 49 (on another thread in a reload); three-way
// merge 693 ms, union 299 ms.
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/documents/disk_version.h"
#include "app/documents/document_session.h"
#include "app/documents/merge.h"
#include "app/documents/sync_merge.h"
#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "median_reporter.h"

namespace {

using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::SilentAsk;
namespace documents = app::documents;
using Clock = std::chrono::steady_clock;

// Accounts changed between the two versions of the file that take turns on the disk.
constexpr int kChangedOnDisk = 300;

std::string FileName(const char* what) {
  return bench_support::BenchFolder() + "/tallowin_sync_bench_" + std::to_string(::getpid()) + "_" +
         what + ".ack";
}

// The open file, and the two versions written once that replace it in turn.
struct TFiles {
  std::string open = FileName("open"), incoming = FileName("incoming");
  std::string versions[2] = {FileName("first"), FileName("second")};
};

const TFiles& Files() {
  static const TFiles files = [] {
    TFiles f;
    auto list = bench_support::MakeAccounts();
    bench_support::WriteAccountsFile(f.versions[0], *list);
    // Spread over the list, as the other machine's edits would be.
    for (int i = 0; i < kChangedOnDisk; ++i) {
      tw::TAccount& a = list->Items(i * (kAccounts / kChangedOnDisk));
      a.Passphrase = lx::Ansi("changed elsewhere " + std::to_string(i));
      a.Note = "changed on the other machine";
    }
    bench_support::WriteAccountsFile(f.versions[1], *list);
    return f;
  }();
  return files;
}

void ReadAlone(benchmark::State& state) {
  bench_support::ReadFileRepeatedly(state, Files().versions[0]);
}

double MillisecondsSince(Clock::time_point& start) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - start).count();
  start = now;
  return ms;
}

// Each iteration a sync tool replaces the open file by rename with the other version (untimed);
// timed: telling the change, reading the file again and reloading it, the old list and the old
// disk version released within, as the window does it. The steps' shares are the counters.
void DetectAndReload(benchmark::State& state) {
  const TFiles& files = Files();
  app::configuration::TTallowinOptions options;
  options.MRUUse = false;
  options.MakeBackup = false;
  options.AutoSave = false;
  tw::TCategoryTable categories;
  SilentAsk ask;
  FixedPrompt prompt;
  documents::TDocumentSession session(options, categories, ask, prompt);
  session.SetKeepsDiskVersion();
  // Every run (the library runs this more than once) starts from the first version.
  std::filesystem::copy_file(files.versions[0], files.open,
                             std::filesystem::copy_options::overwrite_existing);
  if (!session.OpenFile(files.open) || !session.DiskVersion()) std::abort();
  int next = 1;
  double detect = 0, read = 0, reload = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Changes come seconds apart, not back to back: the last reload's release has ended.
    session.WaitForReleases();
    std::filesystem::copy_file(files.versions[next], files.incoming,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(files.incoming, files.open);
    next = 1 - next;
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    const auto change = documents::CompareWithDisk(files.open, session.DiskVersion()->Fingerprint);
    if (change != documents::TDiskChange::Changed) {
      state.SkipWithError("the change went unnoticed");
      break;
    }
    detect += MillisecondsSince(start);
    documents::TDiskRead fresh = session.ReadQuietly(files.open, "The passphrase has changed.");
    if (fresh.Status != documents::TDiskRead::TStatus::Read ||
        fresh.Accounts->Count() != kAccounts) {
      state.SkipWithError("read failed");
      break;
    }
    read += MillisecondsSince(start);
    session.Reload(std::move(fresh));
    reload += MillisecondsSince(start);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["detect_ms"] = detect / n;
  state.counters["read_ms"] = read / n;
  state.counters["reload_ms"] = reload / n;
  session.CloseFile();
}

// Two of the steps inside the reload, alone: the snapshot of the accounts read that the session
// keeps as the disk version, and the release of a list (the reload lets go of the old document).
void SnapshotOfAccounts(benchmark::State& state) {
  const auto list = bench_support::MakeAccounts();
  for (auto _ : state) {
    documents::TAccountSnapshot snapshot(*list);
    benchmark::DoNotOptimize(snapshot);
  }
}

void ReleaseAccounts(benchmark::State& state) {
  const documents::TAccountSnapshot snapshot(*bench_support::MakeAccounts());
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = snapshot.Unpack();
    state.ResumeTiming();
    copy.reset();
  }
}

// Two sides that started from the same list: each changed about 1% of the accounts (different
// ones), deleted 200 and added 200; 50 were changed on both sides to different values.
struct TDiverged {
  std::unique_ptr<tw::TAccountList> base, ours, theirs;
};

constexpr int kDeletedEachSide = 200, kAddedEachSide = 200, kChangedBothSides = 50;

std::unique_ptr<tw::TAccountList> Side(const tw::TAccountList& base, bool ours) {
  const std::string side = ours ? "ours" : "theirs";
  auto list = std::make_unique<tw::TAccountList>();
  list->SetSortOrder(base.SortOrder());
  for (int i = 0; i < base.Count(); ++i) {
    if (i % (kAccounts / kDeletedEachSide) == (ours ? 7 : 9)) continue;
    auto a = documents::CopyOfAccount(base.Items(i));
    if (i % 100 == (ours ? 1 : 2)) a->Passphrase = lx::Ansi(side + " new passphrase");
    if (i % (kAccounts / kChangedBothSides) == 3) a->Note = lx::Ansi("edited by " + side);
    list->Add(std::move(a));
  }
  for (int i = 0; i < kAddedEachSide; ++i) {
    auto a = std::make_unique<tw::TAccount>(45000.0 + i);
    a->Name = lx::Ansi("added by " + side + " " + std::to_string(i));
    a->Username = "someone@example.org";
    a->Passphrase = lx::Ansi("passphrase " + std::to_string(i * 7919));
    a->URL = "https://www.example.org/login";
    list->Add(std::move(a));
  }
  return list;
}

const TDiverged& Diverged() {
  static const TDiverged diverged = [] {
    TDiverged d;
    d.base = bench_support::MakeAccounts();
    d.ours = Side(*d.base, true);
    d.theirs = Side(*d.base, false);
    return d;
  }();
  return diverged;
}

void ReportMerge(benchmark::State& state, const documents::TSyncMergeResult& result) {
  state.counters["accounts"] = result.Accounts->Count();
  state.counters["taken"] = result.Taken;
  state.counters["deleted"] = result.Deleted;
  state.counters["renamed"] = result.Renamed;
}

void MergeThreeWay(benchmark::State& state) {
  const TDiverged& d = Diverged();
  for (auto _ : state) {
    auto result = documents::MergeThreeWay(*d.base, *d.ours, *d.theirs);
    state.PauseTiming();
    // Every side's deletions and additions, and the accounts changed on both sides beside ours.
    if (result.Deleted != kDeletedEachSide || result.Renamed != kChangedBothSides ||
        result.Accounts->Count() != kAccounts + kChangedBothSides)
      state.SkipWithError("unexpected merge");
    ReportMerge(state, result);
    result.Accounts.reset(); // the release (with its overwrite of secrets) is not the merge's
    state.ResumeTiming();
  }
}

void MergeUnion(benchmark::State& state) {
  const TDiverged& d = Diverged();
  for (auto _ : state) {
    auto result = documents::MergeUnion(*d.ours, *d.theirs);
    state.PauseTiming();
    ReportMerge(state, result);
    result.Accounts.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(ReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectAndReload)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotOfAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(ReleaseAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeThreeWay)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeUnion)->Unit(benchmark::kMillisecond);

void PrintSummary(const bench_support::MedianReporter& times) {
  std::printf("\nTelling a change and reloading / the reader alone (medians; goal under 1.5x)\n");
  std::printf("  CPU %.2fx, real %.2fx\n", times.CpuRatio("DetectAndReload", "ReadAlone"),
              times.RealRatio("DetectAndReload", "ReadAlone"));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Files();
  bench_support::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  const TFiles& files = Files();
  for (const std::string& path :
       {files.open, files.open + ".lock", files.incoming, files.versions[0], files.versions[1]})
    std::filesystem::remove(path);
  return 0;
}
