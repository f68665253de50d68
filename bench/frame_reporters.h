// The console reporter of the frame benchmarks: the library's console lines without the
// "/real_time" suffix (every frame benchmark is timed by the wall clock), then a Markdown table
// of the medians, or of the single runs when there are no repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace vmbench {

class FrameConsoleReporter : public benchmark::ConsoleReporter {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  FrameConsoleReporter() : benchmark::ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Row {
    std::string name;
    double milliseconds;
    double copyMilliseconds;  // negative when unknown, as for the two below
    double ratio;
    double residentGrowthKiB;
  };

  std::vector<Row> rows_;
};

}  // namespace vmbench
