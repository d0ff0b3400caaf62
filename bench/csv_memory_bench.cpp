// Whether the CSV reader keeps its memory flat however large the file: writes a CSV file of the
// given size (MiB, default 1024) in the benchmark folder, reads it, and prints the peak resident
// memory after the first 64 MiB and at the end, with the reading speed.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_accounts.h"
#include "exchange/csv_parser.h"

namespace {

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
  const long mib = argc > 1 ? std::atol(argv[1]) : 1024;
  const std::string path = bench_support::BenchFolder() + "/tallowin_csv_memory.csv";
  {
    std::ofstream out(path, std::ios::binary);
    const std::string record =
        "\"Account name\",user@example.com,\"pass, \"\"word\"\"\",Category 3,https://example.com/,"
        "me@example.com,\"a note\",01-01-2010,30-12-1899,\"line1\r\nline2\"\r\n";
    const long long target = mib * 1024LL * 1024LL;
    std::string block;
    while (block.size() < (1u << 20))
      block += record;
    for (long long written = 0; written < target; written += static_cast<long long>(block.size()))
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const long before = PeakKiB();
  long at64 = 0;
  long long bytes = 0, records = 0;
  tw::TCSVParser parser;
  parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields& fields) {
    ++records;
    for (const auto& f : fields)
      bytes += static_cast<long long>(f.size());
    if (!at64 && bytes > 64LL * 1024 * 1024) at64 = PeakKiB();
  };
  const auto start = std::chrono::steady_clock::now();
  parser.ParseFile(path);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::remove(path.c_str());
  std::printf("file %ld MiB, %lld records, %.2f s, %.0f MiB/s\n", mib, records, seconds,
              static_cast<double>(mib) / seconds);
  std::printf("peak memory: before %ld KiB, after 64 MiB of fields %ld KiB, at the end %ld KiB\n",
              before, at64, PeakKiB());
  return 0;
}
