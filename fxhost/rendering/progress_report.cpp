#include "fxhost/rendering/progress_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace fxhost {
namespace {

constexpr double kTerminalInterval = 0.25;  // seconds between rewrites of the terminal line
constexpr long long kTenths = 10;
constexpr long long kPercent = 100;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

template <typename... Numbers>
std::string Formatted(const char* format, Numbers... numbers) {
  char text[96];
  std::snprintf(text, sizeof text, format, numbers...);
  return text;
}

}  // namespace

std::string ClockText(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  return Formatted("%02lld:%02lld:%02lld", whole / kSecondsPerHour,
                   whole % kSecondsPerHour / kSecondsPerMinute, whole % kSecondsPerMinute);
}

double ProgressReport::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressReport::ProgressReport(std::ostream& out, long long total, bool terminal, Clock clock)
    : out_(out),
      total_(total),
      terminal_(terminal),
      clock_(std::move(clock)),
      start_(clock_()),
      lastShown_(start_ - kTerminalInterval),
      lastFrame_(start_) {}

std::string ProgressReport::Line(long long done, double now, bool closing) const {
  // Frames done over the time they took: until the last of them, also on the closing line,
  // which says in time= how long the whole render took, writing the result included.
  const double elapsed = lastFrame_ - start_;
  const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
  std::string line;
  if (closing) {
    line = Formatted("frame=%5lld/%lld (%lld%%)", done, done, kPercent);
  } else if (total_ > 0) {
    const long long shown = std::min(done, total_);
    line = Formatted("frame=%5lld/%lld (%2lld%%)", done, total_, shown * kPercent / total_);
  } else {
    line = Formatted("frame=%5lld", done);
  }
  line += Formatted(" fps=%5.1f", rate);
  if (closing) return line + " time=" + ClockText(now - start_);
  if (total_ > done && rate > 0.0) line += " left=" + ClockText(static_cast<double>(total_ - done) / rate);
  return line;
}

void ProgressReport::Show(const std::string& line, bool closing) {
  if (!terminal_) {
    out_ << line << "\n" << std::flush;
    return;
  }
  // Spaces cover what is left of a longer line before.
  out_ << "\r" << line << std::string(shownLength_ > line.size() ? shownLength_ - line.size() : 0, ' ')
       << (closing ? "\n" : "") << std::flush;
  shownLength_ = closing ? 0 : line.size();
}

void ProgressReport::Frame(long long done) {
  const double now = clock_();
  lastFrame_ = now;
  if (terminal_) {
    if (now - lastShown_ < kTerminalInterval) return;
    lastShown_ = now;
    Show(Line(done, now, false), false);
    return;
  }
  if (total_ <= 0) return;
  // Tenths up to the ninth; the closing line is the last.
  const long long tenth = std::min(done * kTenths / total_, kTenths - 1);
  if (tenth <= lastTenth_) return;
  lastTenth_ = tenth;
  Show(Line(done, now, false), false);
}

void ProgressReport::Finish(long long done) { Show(Line(done, clock_(), true), true); }

void ProgressReport::Abandon() {
  if (shownLength_ > 0) out_ << "\n" << std::flush;
  shownLength_ = 0;
}

}  // namespace fxhost
