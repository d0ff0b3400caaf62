// Merging a list of 100,000 accounts into another of 100,000 that shares half of the names (in
// another letter case), with each duplicate action; and, for comparison at smaller sizes, the same
// merge with the list's own linear IndexOfName per account.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/merge.h"
#include "core/account_list.h"
#include "lx/ask.h"

namespace {

constexpr int kAccounts = 100000;

class SilentAsk : public lx::IAsk {
public:
  lx::MsgAnswer Show(const std::string&, const std::string&, lx::MsgKind, lx::MsgButtons) override {
    return lx::MsgAnswer::Cancel;
  }
};

// Accounts first..first+count-1, named "Account n" (upper case when upper), with fields of
// everyday sizes.
std::unique_ptr<tw::TAccountList> MakeList(int first, int count, bool upper) {
  auto list = std::make_unique<tw::TAccountList>();
  for (int i = first; i < first + count; ++i) {
    auto a = std::make_unique<tw::TAccount>(40000.0 + i);
    a->Name = (upper ? "ACCOUNT " : "Account ") + std::to_string(i);
    a->Username = "user" + std::to_string(i) + "@example.org";
    a->Passphrase = "passphrase-" + std::to_string(i * 7919);
    a->URL = "https://www.example.org/login/" + std::to_string(i);
    a->Note = i % 3 ? "" : "a note";
    list->Add(std::move(a));
  }
  return list;
}

void BM_Merge(benchmark::State& state) {
  const auto action = static_cast<app::TMergeAction>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const auto from = MakeList(n / 2, n, true);
  SilentAsk ask;
  for (auto _ : state) {
    state.PauseTiming();
    auto into = MakeList(0, n, false);
    state.ResumeTiming();
    auto result = app::TAccountMerger(*into, action, ask).Merge(*from, "/bench/other.ack");
    benchmark::DoNotOptimize(result.Added);
    state.PauseTiming();
    into.reset(); // the release (with its overwrite of secrets) is not the merge's
    state.ResumeTiming();
  }
  state.SetLabel(app::MergeActionCaption(action));
}
BENCHMARK(BM_Merge)
    ->ArgsProduct({{0, 1, 2, 3}, {kAccounts}})
    ->Args({0, 10000})
    ->Args({0, 20000})
    ->Unit(benchmark::kMillisecond);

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
