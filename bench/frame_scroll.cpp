/*
 * Measures a scroll frame by frame and condenses several such passes into a table. RunScroll
 * prepares a new instance, then for each step sets the value, times a copy and times the frame,
 * while a LinkClock counts the program links inside it. One refusal discards the whole pass, so a
 * pass with frames in it is complete. ScrollTable reads the passes twice: along each pass for the
 * totals, then across the passes for each frame.
 */
#include "bench/frame_scroll.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/link_clock.h"

namespace vmbench {
namespace {

using Clock = std::chrono::steady_clock;

// Frames at the defaults before the scroll: the instance's first frame, and a rest.
constexpr int kFramesBefore = 4;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Taken by value because nth_element reorders it. An even count gives the upper of the two middle
// values: {1, 2, 3, 4} gives 3. No values give 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  return values[middle];
}

std::string Number(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

ScrollPass RunScroll(const FrameHost& host, size_t stage, const ScrollCase& scroll) {
  const FFInstanceID instance = host.Instantiate(stage);
  if (instance == nullptr) return {};
  ScrollPass pass;
  // An empty list of settings still sends every default.
  bool refused = !host.Apply(instance, {});
  for (int frame = 0; frame < kFramesBefore && !refused; ++frame)
    refused = !host.ProcessFrame(stage, instance);
  std::vector<std::string> steps = host.OptionNames(scroll.parameter);
  // Empty steps stand for the frames at rest: the loop below skips Apply for them, so the last
  // value stays in place.
  steps.insert(steps.end(), static_cast<size_t>(scroll.restFrames), "");
  // Made after the first frames, so the programs they build stay out of the count. It must live as
  // long as the loop, since its destructor takes the timing out again.
  LinkClock links;
  Settings settings = scroll.fixed;
  for (const std::string& step : steps) {
    if (refused) break;
    if (!step.empty()) {
      // Drops the previous step's value, which leaves the fixed settings plus exactly one entry
      // for the scrolled parameter.
      settings.resize(scroll.fixed.size());
      settings.push_back(Setting{scroll.parameter, 0.0f, step});
      refused = !host.Apply(instance, settings);
    }
    const Clock::time_point copyStart = Clock::now();
    host.CopyFrame();
    const double copyMilliseconds = MillisecondsSince(copyStart);
    // Reset comes after Apply and the copy, so the counts cover the frame alone, like the time
    // started next.
    links.Reset();
    const Clock::time_point frameStart = Clock::now();
    refused = refused || !host.ProcessFrame(stage, instance);
    // The braces evaluate from left to right, so the frame's time is read before the counters. A
    // refused frame is added too, but the pass is cleared after the loop.
    pass.push_back(
        {step, MillisecondsSince(frameStart), copyMilliseconds, links.Links(), links.Milliseconds()});
  }
  host.Deinstantiate(instance);
  if (refused) pass.clear();
  return pass;
}

std::string ScrollTable(const std::vector<ScrollPass>& passes) {
  if (passes.empty() || passes.front().empty()) return "(no pass)\n";
  const size_t frames = passes.front().size();
  std::string table =
      "| frame | setting | ms | copy ms | x copy | links | link ms |\n|---|---|---|---|---|---|---|\n";
  std::vector<double> totalLinks;
  std::vector<double> totalLinkMilliseconds;
  std::vector<double> largest;
  std::vector<double> largestWithoutLink;
  std::vector<double> medianWithoutLink;
  for (const ScrollPass& pass : passes) {
    double links = 0.0;
    double linkMilliseconds = 0.0;
    double most = 0.0;
    std::vector<double> withoutLink;
    for (const ScrollFrame& frame : pass) {
      links += frame.links;
      linkMilliseconds += frame.linkMilliseconds;
      most = std::max(most, frame.milliseconds);
      if (frame.links == 0) withoutLink.push_back(frame.milliseconds);
    }
    totalLinks.push_back(links);
    totalLinkMilliseconds.push_back(linkMilliseconds);
    largest.push_back(most);
    // A pass in which every frame made a link has nothing to compare and counts as 0 here and in
    // the median.
    largestWithoutLink.push_back(
        withoutLink.empty() ? 0.0 : *std::max_element(withoutLink.begin(), withoutLink.end()));
    medianWithoutLink.push_back(Median(withoutLink));
  }
  // Each row takes one frame across the passes: times of 8, 30 and 9 ms show as 9.0, so a single
  // disturbed pass does not set the figure.
  for (size_t i = 0; i < frames; ++i) {
    std::vector<double> milliseconds;
    std::vector<double> copies;
    std::vector<double> links;
    std::vector<double> linkMilliseconds;
    for (const ScrollPass& pass : passes) {
      if (i >= pass.size()) continue;
      milliseconds.push_back(pass[i].milliseconds);
      copies.push_back(pass[i].copyMilliseconds);
      links.push_back(pass[i].links);
      linkMilliseconds.push_back(pass[i].linkMilliseconds);
    }
    const std::string& setting = passes.front()[i].setting;
    // The ratio divides the two medians, with the copy's held to at least 0.001 ms so that it
    // never divides by zero.
    table += "| " + std::to_string(i + 1) + " | " + (setting.empty() ? "at rest" : setting) + " | " +
             Number("%.1f", Median(milliseconds)) + " | " + Number("%.1f", Median(copies)) + " | " +
             Number("%.1f", Median(milliseconds) / std::max(Median(copies), 1e-3)) + " | " +
             Number("%.0f", Median(links)) + " | " + Number("%.1f", Median(linkMilliseconds)) + " |\n";
  }
  // Each figure is a median of its own over the passes, so the figures in this line need not come
  // from the same pass.
  table += "\nMedians over " + std::to_string(passes.size()) + " passes: links " +
           Number("%.0f", Median(totalLinks)) + ", " + Number("%.1f", Median(totalLinkMilliseconds)) +
           " ms in them; largest frame " + Number("%.1f", Median(largest)) +
           " ms; frames without a link: largest " + Number("%.1f", Median(largestWithoutLink)) +
           " ms, median " + Number("%.1f", Median(medianWithoutLink)) + " ms.\n";
  return table;
}

}  // namespace vmbench
