/*
 * Gathers table rows while the library reports its runs, and prints them once the library has
 * finished its own output. ReportRuns can be called many times and adds to the same rows, which
 * Finalize then writes in the order they came. A negative value stands for an unknown one from the
 * counter lookup through to the printed cell.
 */
#include "bench/frame_reporters.h"

#include <cstdio>
#include <ostream>

namespace vmbench {
namespace {

constexpr const char* kMedian = "median";
constexpr double kUnknown = -1.0;

double Milliseconds(const FrameConsoleReporter::Run& run) {
  // The adjusted time is in the run's own unit; dividing by the multiplier gives seconds. For a
  // run in milliseconds, 16.7 / 1000 * 1e3 is 16.7 again.
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
}

double Counter(const FrameConsoleReporter::Run& run, const char* name) {
  const auto found = run.counters.find(name);
  return found == run.counters.end() ? kUnknown : found->second.value;
}

std::string Cell(const char* format, double value) {
  if (value < 0.0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "Frame/Zoom/0.3" is shown as "Zoom | 0.3"; names without an amount get "-".
std::string NameCells(const std::string& name) {
  // The first slash ends the group and the last one starts the amount, so "Frame/Circle crop,
  // Gaussian outside/0.5" gives "Circle crop, Gaussian outside | 0.5" and "Frame/Default" gives
  // "Default | -".
  const size_t first = name.find('/');
  const std::string rest = first == std::string::npos ? name : name.substr(first + 1);
  const size_t last = rest.rfind('/');
  if (last == std::string::npos) return rest + " | -";
  return rest.substr(0, last) + " | " + rest.substr(last + 1);
}

}  // namespace

void FrameConsoleReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown = runs;
  for (Run& run : shown) {
    run.run_name.time_type.clear();
    // With repetitions the library reports single runs and several aggregates; keeping just the
    // median leaves one row per benchmark. Failed runs get no row, but still reach the console
    // lines below.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (run.error_occurred || !(single || run.aggregate_name == kMedian)) continue;
    rows_.push_back(Row{run.run_name.function_name, Milliseconds(run), Counter(run, "copy_ms"),
                        Counter(run, "x_copy"), Counter(run, "rss_grow_KiB")});
  }
  benchmark::ConsoleReporter::ReportRuns(shown);
}

void FrameConsoleReporter::Finalize() {
  benchmark::ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  out << "\n| treatment | amount | ms per frame | copy ms | x copy | RSS growth KiB |\n"
      << "|---|---|---|---|---|---|\n";
  for (const Row& row : rows_) {
    out << "| " << NameCells(row.name) << " | " << Cell("%.1f", row.milliseconds) << " | "
        << Cell("%.1f", row.copyMilliseconds) << " | " << Cell("%.1f", row.ratio) << " | "
        << Cell("%.0f", row.residentGrowthKiB) << " |\n";
  }
}

}  // namespace vmbench
