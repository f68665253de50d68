#include "bench/frame_reporters.h"

#include <cstdio>
#include <ostream>

namespace vmbench {
namespace {

constexpr const char* kRatioCounter = "x_copy";
constexpr const char* kGrowthCounter = "rss_grow_KiB";
constexpr const char* kMedian = "median";

// A ratio of spreads compares nothing useful.
bool IsSpread(const Run& run) { return run.aggregate_name == "stddev" || run.aggregate_name == "cv"; }

double Milliseconds(const Run& run) {
  const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
  return run.GetAdjustedRealTime() / perSecond * 1e3;
}

double CounterOr(const Run& run, const char* name, double otherwise) {
  const auto found = run.counters.find(name);
  return found == run.counters.end() ? otherwise : found->second.value;
}

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "Frame/Zoom/0.3" is shown as "Zoom | 0.3"; names without an amount get "-".
std::string TableCells(const std::string& name) {
  const size_t first = name.find('/');
  const std::string rest = first == std::string::npos ? name : name.substr(first + 1);
  const size_t last = rest.rfind('/');
  if (last == std::string::npos) return rest + " | -";
  return rest.substr(0, last) + " | " + rest.substr(last + 1);
}

}  // namespace

std::vector<Run> CopyRatio::Annotate(const std::vector<Run>& runs) {
  std::vector<Run> annotated = runs;
  for (Run& run : annotated) {
    run.run_name.time_type.clear();
    if (run.error_occurred || IsSpread(run)) continue;
    const double time = run.GetAdjustedRealTime();
    if (run.run_name.function_name == copyName_) copyTimes_[run.aggregate_name] = time;
    const auto copy = copyTimes_.find(run.aggregate_name);
    if (copy != copyTimes_.end() && copy->second > 0.0) run.counters[kRatioCounter] = time / copy->second;
  }
  return annotated;
}

void RatioJsonReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::JSONReporter::ReportRuns(ratio_.Annotate(runs));
}

void FrameConsoleReporter::ReportRuns(const std::vector<Run>& runs) {
  const std::vector<Run> annotated = ratio_.Annotate(runs);
  for (const Run& run : annotated) {
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (run.error_occurred || !(single || run.aggregate_name == kMedian)) continue;
    rows_.push_back(Row{run.run_name.function_name, Milliseconds(run), CounterOr(run, kRatioCounter, -1.0),
                        CounterOr(run, kGrowthCounter, 0.0)});
  }
  benchmark::ConsoleReporter::ReportRuns(annotated);
}

void FrameConsoleReporter::Finalize() {
  benchmark::ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  out << "\n| treatment | amount | ms per frame | x copy | RSS growth KiB |\n|---|---|---|---|---|\n";
  for (const Row& row : rows_) {
    out << "| " << TableCells(row.name) << " | " << Format("%.2f", row.milliseconds) << " | "
        << (row.ratio < 0.0 ? std::string("-") : Format("%.1f", row.ratio)) << " | "
        << Format("%.0f", row.residentGrowthKiB) << " |\n";
  }
}

}  // namespace vmbench
