// Merging a list of 100,000 accounts into another of 100,000 that shares half of the names (in
// another letter case), with each duplicate action; the same from an encrypted file, read through
// the document session; and, for comparison at smaller sizes, the merge with the list's own linear
// IndexOfName per account.
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/documents/document_session.h"
#include "app/documents/merge.h"
#include "bench_accounts.h"
#include "core/account_list.h"
#include "integration/integration_registrar.h"
#include "lx/ask.h"

namespace {

using bench_support::kAccounts;

using bench_support::FixedPrompt;
using bench_support::SilentAsk;

// Accounts first..first+count-1, named "Account n" (upper case when upper), with fields of
// everyday sizes.
std::unique_ptr<tw::TAccountList> MakeList(int first, int count, bool upper) {
  auto list = std::make_unique<tw::TAccountList>();
  for (int i = first; i < first + count; ++i) {
    auto a = std::make_unique<tw::TAccount>(40000.0 + i);
    a->Name = lx::Ansi((upper ? "ACCOUNT " : "Account ") + std::to_string(i));
    a->Username = lx::Ansi("user" + std::to_string(i) + "@example.org");
    a->Passphrase = lx::Ansi("passphrase-" + std::to_string(i * 7919));
    a->URL = lx::Ansi("https://www.example.org/login/" + std::to_string(i));
    a->Note = i % 3 ? "" : "a note";
    list->Add(std::move(a));
  }
  return list;
}

void BM_Merge(benchmark::State& state) {
  const auto action = static_cast<app::documents::TMergeAction>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const auto from = MakeList(n / 2, n, true);
  SilentAsk ask;
  for (auto _ : state) {
    state.PauseTiming();
    auto into = MakeList(0, n, false);
    state.ResumeTiming();
    auto result =
        app::documents::TAccountMerger(*into, action, ask).Merge(*from, "/bench/other.ack");
    benchmark::DoNotOptimize(result.Added);
    state.PauseTiming();
    into.reset(); // the release (with its overwrite of secrets) is not the merge's
    state.ResumeTiming();
  }
  state.SetLabel(app::documents::MergeActionCaption(action));
}
BENCHMARK(BM_Merge)
    ->ArgsProduct({{0, 1, 2, 3}, {kAccounts}})
    ->Args({0, 10000})
    ->Args({0, 20000})
    ->Unit(benchmark::kMillisecond);

std::string BenchFile(const std::string& name) {
  return bench_support::BenchFolder() + "/tallowin_merge_bench_" + std::to_string(::getpid()) +
         "_" + name;
}

std::string WriteBenchFile(const std::string& name, const tw::TAccountList& list) {
  tw::TPassFileInfo info;
  info.FileName = BenchFile(name);
  info.AccessPassphrase = "benchmark passphrase";
  tw::TCategoryTable categories;
  SilentAsk ask;
  if (!tw::WritePassFile(info, &list, categories, ask)) std::abort();
  return info.FileName;
}

// Reading the other file through the session and merging it (skip), the open file read untimed.
void BM_MergeFile(benchmark::State& state) {
  const std::string mine = WriteBenchFile("mine.ack", *MakeList(0, kAccounts, false));
  const std::string other = WriteBenchFile("other.ack", *MakeList(kAccounts / 2, kAccounts, true));
  app::configuration::TTallowinOptions options;
  tw::StandInIntegrationRegistrar registrar;
  app::configuration::SetDefaultOptions(options, "", registrar);
  options.MRUUse = false;
  tw::TCategoryTable categories;
  SilentAsk ask;
  FixedPrompt prompt;
  app::documents::TDocumentSession session(options, categories, ask, prompt);
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.OpenFile(mine)) std::abort();
    state.ResumeTiming();
    auto merged = app::documents::ReadMergeFile(session, other, ask);
    auto result =
        app::documents::TAccountMerger(*session.Accounts(), app::documents::TMergeAction::Skip, ask)
            .Merge(*merged, other);
    merged.reset();
    benchmark::DoNotOptimize(result.Added);
  }
  std::filesystem::remove(mine);
  std::filesystem::remove(other);
}
BENCHMARK(BM_MergeFile)->Unit(benchmark::kMillisecond);

// The same skip merge looking every name up with the list's linear scan.
void BM_MergeLinearScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto from = MakeList(n / 2, n, true);
  for (auto _ : state) {
    state.PauseTiming();
    auto into = MakeList(0, n, false);
    state.ResumeTiming();
    int added = 0;
    for (int i = 0; i < from->Count(); ++i) {
      const tw::TAccount& merged = from->Items(i);
      if (into->IndexOfName(merged.Name) >= 0) continue;
      auto copy = std::make_unique<tw::TAccount>(merged.Created);
      copy->Assign(merged);
      into->Add(std::move(copy));
      ++added;
    }
    benchmark::DoNotOptimize(added);
    state.PauseTiming();
    into.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeLinearScan)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
