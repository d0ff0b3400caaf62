// A console reporter that also keeps each benchmark's CPU and real time (the median when it ran
// with repetitions, else its one run), so that a benchmark program can print its goals as ratios
// at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench_support {

class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // With repetitions the median stands for the benchmark; other aggregates are skipped.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (run.error_occurred || (aggregate && run.aggregate_name != "median")) continue;
      const std::string& name = run.run_name.function_name;
      if (!aggregate && medians_.count(name)) continue;
      if (aggregate) medians_.insert(name);
      cpu_[name] = run.GetAdjustedCPUTime();
      real_[name] = run.GetAdjustedRealTime();
    }
  }

  // a's time over b's; 0 when either did not run.
  double CpuRatio(const std::string& a, const std::string& b) const { return Ratio(cpu_, a, b); }
  double RealRatio(const std::string& a, const std::string& b) const { return Ratio(real_, a, b); }

private:
  static double Ratio(const std::map<std::string, double>& times, const std::string& a,
                      const std::string& b) {
    auto x = times.find(a), y = times.find(b);
    return x == times.end() || y == times.end() ? 0.0 : x->second / y->second;
  }

  std::map<std::string, double> cpu_, real_;
  std::set<std::string> medians_;
};

} // namespace bench_support
