// The CSV import: the reader alone over a 100 MB file (MB/s), and importing 100,000 records into
// an open file as "&Finish" does (test load, run, hand-over with the renaming check) beside parsing
// the same CSV file and writing the password file of those accounts, in the same run.
//
// The files live in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/account_name_index.h"
#include "core/category_table.h"
#include "exchange/csv_import.h"
#include "passfile/passfile_io.h"

namespace {

using bench_support::BenchFolder;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::SilentAsk;

std::string PathOf(const std::string& name) {
  return BenchFolder() + "/tallowin_import_bench_" + std::to_string(::getpid()) + "_" + name;
}

// One record as the program's own CSV export writes it: about 190 bytes.
std::string Record(int i) {
  const std::string n = std::to_string(i);
  return "\"Account " + n + "\",user" + n + "@example.com,Pass-" + n +
         "-word,Category 3,https://www.example.com/login/" + n + ",mail" + n +
         "@example.org,\"A note, with a comma\",12-05-2004,31-12-2030,Line one of the memo\\nLine "
         "two " +
         n + "\r\n";
}

const char* kHeader =
    "Account,Username,Passphrase,Category,URL,Email,Note,Created,Expires,Memo\r\n";

struct Files {
  std::string records, big;
  std::size_t bigSize = 0;
  ~Files() {
    std::filesystem::remove(records);
    std::filesystem::remove(big);
  }
};

const Files& TheFiles() {
  static Files files = [] {
    Files f;
    f.records = PathOf("100k.csv");
    f.big = PathOf("100mb.csv");
    std::ofstream out(f.records, std::ios::binary);
    out << kHeader;
    for (int i = 0; i < kAccounts; ++i)
      out << Record(i);
    out.close();
    std::ofstream big(f.big, std::ios::binary);
    big << kHeader;
    for (int i = 0; f.bigSize < 100u * 1000 * 1000; ++i) {
      const std::string r = Record(i);
      big << r;
      f.bigSize += r.size();
    }
    return f;
  }();
  return files;
}

tw::TImportSettings OwnExportSettings(const tw::TCategoryTable& categories) {
  tw::TImportSettings s;
  tw::SetDefaultImportOptions(s.Options, "/");
  s.Categories = &categories;
  s.Map.SetFieldsFromText(tw::TCSVFieldMap::Native, tw::kNativeCSVFieldsText);
  tw::TCSVFields header;
  std::string_view line(kHeader);
  line.remove_suffix(2); // CR LF
  tw::SplitCSVLine(lx::AnsiFromBytes(line), header, ',', true, false);
  s.Map.SetFields(tw::TCSVFieldMap::Foreign, header);
  s.Map.SetMapping(header);
  return s;
}

void WriteFile(const tw::TAccountList& list, const tw::TCategoryTable& categories) {
  tw::TPassFileInfo info;
  info.FileName = PathOf("out.ack");
  info.AccessPassphrase = kPassphrase;
  SilentAsk ask;
  if (!tw::WritePassFile(info, &list, categories, ask)) std::abort();
}

void BM_ParseCSV100MB(benchmark::State& state) {
  const auto& files = TheFiles();
  for (auto _ : state) {
    tw::TCSVParser parser;
    std::size_t records = 0;
    parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields&) { ++records; };
    parser.ParseFile(files.big);
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bigSize));
}
BENCHMARK(BM_ParseCSV100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: parsing the 100,000-record file and writing a password file of its accounts.
void BM_ParseAndWrite100k(benchmark::State& state) {
  const auto& files = TheFiles();
  tw::TCategoryTable categories;
  const auto settings = OwnExportSettings(categories);
  const auto accounts = tw::RunImport(files.records, settings, 40000).Accounts;
  tw::TAccountList list;
  for (const auto& a : accounts) {
    auto copy = std::make_unique<tw::TAccount>(a->Created);
    copy->Assign(*a);
    list.Add(std::move(copy));
  }
  for (auto _ : state) {
    tw::TCSVParser parser;
    std::size_t records = 0;
    parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields&) { ++records; };
    parser.ParseFile(files.records);
    WriteFile(list, categories);
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ParseAndWrite100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dialog's "&Finish" does after "&Load / Test" (which it need not repeat for an unchanged
// file), into an open file that is then saved: the run, the hand-over with the renaming check,
// releasing the built accounts, and the write. The test load is timed apart (load_ms) and left out
// of the time, as is releasing the open file's list afterwards.
void BM_Import100k(benchmark::State& state) {
  const auto& files = TheFiles();
  tw::TCategoryTable categories;
  // Milliseconds per phase, summed over the iterations.
  double load = 0, run = 0, transfer = 0, write = 0;
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  for (auto _ : state) {
    state.PauseTiming();
    auto t = Clock::now();
    auto list = std::make_unique<tw::TAccountList>();
    auto settings = OwnExportSettings(categories);
    settings.Encoding = tw::DetectImportEncoding(files.records);
    settings.Options.MaxTestRecords = 30;
    benchmark::DoNotOptimize(tw::LoadImportFile(files.records, settings));
    load += since(t);
    state.ResumeTiming();

    t = Clock::now();
    auto result = tw::RunImport(files.records, settings, 40000);
    run += since(t);
    t = Clock::now();
    tw::TAccountNameIndex names(*list);
    tw::TImportTarget target;
    target.OnCheckAccountName = [&](lx::AnsiString& name) {
      tw::MakeImportNameUnique([&](lx::AnsiStringView n) { return names.IndexOfName(n) >= 0; },
                               name);
      return true;
    };
    target.OnAddAccount = [&](std::unique_ptr<tw::TAccount> a) {
      names.Added(list->Add(std::move(a)));
      return true;
    };
    if (tw::TransferImport(result.Accounts, target).Accepted != kAccounts) std::abort();
    result.Accounts.clear();
    transfer += since(t);
    t = Clock::now();
    WriteFile(*list, categories);
    write += since(t);

    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = load / n;
  state.counters["run_ms"] = run / n;
  state.counters["transfer_ms"] = transfer / n;
  state.counters["write_ms"] = write / n;
}
BENCHMARK(BM_Import100k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
