// Reporters for the frame benchmarks. Both add the counter "x_copy", a run's wall time per frame
// over that of the baseline copy (same statistic: mean to mean, median to median), and drop
// the "/real_time" suffix, since every frame benchmark is timed by the wall clock. The console
// one also ends with a Markdown table of the medians (or of the single runs).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vmbench {

using Run = benchmark::BenchmarkReporter::Run;

class CopyRatio {
 public:
  explicit CopyRatio(std::string copyName) : copyName_(std::move(copyName)) {}

  // The runs with names cleaned and "x_copy" set where a matching copy time is known. The
  // copy's own runs must come first (it is registered first).
  std::vector<Run> Annotate(const std::vector<Run>& runs);

 private:
  std::string copyName_;
  std::map<std::string, double> copyTimes_;  // by aggregate name; "" for single runs
};

class RatioJsonReporter : public benchmark::JSONReporter {
 public:
  explicit RatioJsonReporter(const std::string& copyName) : ratio_(copyName) {}
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  CopyRatio ratio_;
};

class FrameConsoleReporter : public benchmark::ConsoleReporter {
 public:
  explicit FrameConsoleReporter(const std::string& copyName)
      : benchmark::ConsoleReporter(OO_None), ratio_(copyName) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Row {
    std::string name;
    double milliseconds;
    double ratio;  // negative when unknown
    double residentGrowthKiB;
  };

  CopyRatio ratio_;
  std::vector<Row> rows_;
};

}  // namespace vmbench
