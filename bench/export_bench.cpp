// Exporting 100,000 accounts as CSV and as an HTML table beside reading the password file that
// holds them, in the same run; prints each export's time as a multiple of the read's at the end.
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists (so that the figures are
// of the program and not of the disk's flush), else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "exchange/export_writer.h"
#include "lx/clock.h"
#include "median_reporter.h"
#include "passfile/passfile_info.h"
#include "passfile/passfile_io.h"

namespace {

using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::SilentAsk;

std::string BenchFile(const std::string& name) {
  return bench_support::BenchFolder() + "/tallowin_export_bench_" + std::to_string(::getpid()) +
         "_" + name;
}

// The password file, written once.
const std::string& PassFile() {
  static const std::string path = [] {
    const std::string p = BenchFile("accounts.ack");
    auto list = bench_support::MakeAccounts();
    bench_support::WriteAccountsFile(p, *list);
    return p;
  }();
  return path;
}

void BM_ReadPassFile(benchmark::State& state) {
  bench_support::ReadFileRepeatedly(state, PassFile());
}

// The accounts as the reader gives them, exported again and again.
void Export(benchmark::State& state, tw::TExportFormat format) {
  tw::TCategoryTable categories;
  FixedPrompt prompt;
  SilentAsk ask;
  tw::TPassFileInfo info;
  info.FileName = PassFile();
  auto list = tw::ReadPassFile(info, false, categories, prompt, ask).Accounts;
  if (!list) {
    state.SkipWithError("read failed");
    return;
  }
  tw::TExportOptions options;
  tw::SetDefaultExportOptions(options, "/");
  options.Export_Format = format;
  const tw::TExportSource source{*list, categories.Names(), info};
  lx::SystemClock clock;
  int lastPercent = 0;
  tw::TExportEnvironment env{clock, ask, [&](int percent) { lastPercent = percent; }};
  const std::string output = BenchFile(format == tw::efCSV ? "out.csv" : "out.html");
  for (auto _ : state) {
    if (tw::WriteExport(options, source, output, "", env) != kAccounts)
      state.SkipWithError("export failed");
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
  std::filesystem::remove(output);
}

void BM_ExportCsv(benchmark::State& state) { Export(state, tw::efCSV); }
void BM_ExportHtmlTable(benchmark::State& state) { Export(state, tw::efHtmlTable); }

BENCHMARK(BM_ReadPassFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportHtmlTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintRatios(const bench_support::MedianReporter& times) {
  std::printf("\nExport time / read time of the same %d accounts, CPU time; real time in "
              "brackets (goal <= 1.5x)\n",
              kAccounts);
  for (const char* name : {"BM_ExportCsv", "BM_ExportHtmlTable"})
    std::printf("  %-20s %.2fx [%.2fx]\n", name, times.CpuRatio(name, "BM_ReadPassFile"),
                times.RealRatio(name, "BM_ReadPassFile"));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  std::filesystem::remove(PassFile());
  benchmark::Shutdown();
  return 0;
}
