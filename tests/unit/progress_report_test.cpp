// The progress of a render as the user reads it: a plain line per tenth in a log, one line
// rewritten in place on a terminal, and a closing line with the frames, the rate and the time.
#include "fxhost/rendering/progress_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A clock that advances by a fixed step each time it is read.
class StepClock {
 public:
  explicit StepClock(double step) : step_(step) {}
  double operator()() { return now_ += step_; }

 private:
  double step_;
  double now_ = 0.0;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

TEST(ProgressReport, LogsGetALinePerTenthAndAClosingLine) {
  std::ostringstream out;
  fxhost::ProgressReport progress(out, 25, false, StepClock(0.1));
  for (int done = 1; done <= 25; ++done) progress.Frame(done);
  progress.Finish(25);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 10u) << out.str();
  EXPECT_EQ(lines[0].rfind("frame=    3/25 (12%) fps=", 0), 0u) << lines[0];
  EXPECT_EQ(lines[4].rfind("frame=   13/25 (52%) fps=", 0), 0u) << lines[4];
  EXPECT_EQ(lines[8].rfind("frame=   23/25 (92%) fps=", 0), 0u) << lines[8];
  EXPECT_NE(lines[8].find(" left=00:00:00"), std::string::npos) << lines[8];
  EXPECT_EQ(lines[9].rfind("frame=   25/25 (100%) fps=", 0), 0u) << lines[9];
  EXPECT_NE(lines[9].find(" time=00:00:"), std::string::npos) << lines[9];
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST(ProgressReport, RateAndTimeLeftFollowTheClock) {
  // Each reading of the clock is a second later than the one before: the report starts at the
  // first, and the line for frame 10 reads the second, so 10 frames took 1 s.
  std::ostringstream out;
  fxhost::ProgressReport progress(out, 100, false, StepClock(1.0));
  progress.Frame(10);
  EXPECT_EQ(out.str(), "frame=   10/100 (10%) fps= 10.0 left=00:00:09\n");
}

// Frames done over the time they took: a closing line after a long write of the result keeps the
// frames' rate, and its time is the whole render's.
TEST(ProgressReport, TheRateIsTheFramesOverTheTimeUntilTheLastWasDone) {
  std::vector<double> readings = {0.0};  // the start, then a frame a second, then the close
  for (int second = 1; second <= 10; ++second) readings.push_back(second);
  readings.push_back(25.0);
  size_t next = 0;
  std::ostringstream out;
  fxhost::ProgressReport progress(out, 10, false, [&] { return readings[next++]; });
  for (int done = 1; done <= 10; ++done) progress.Frame(done);
  progress.Finish(10);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 10u) << out.str();
  EXPECT_EQ(lines[0], "frame=    1/10 (10%) fps=  1.0 left=00:00:09");
  EXPECT_EQ(lines[9], "frame=   10/10 (100%) fps=  1.0 time=00:00:25");
}

TEST(ProgressReport, TerminalsGetOneLineRewrittenInPlace) {
  std::ostringstream out;
  fxhost::ProgressReport progress(out, 0, true, StepClock(0.5));  // length unknown
  progress.Frame(1);
  progress.Frame(2);
  progress.Frame(10);
  progress.Finish(120);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("\rframe=    1 fps=", 0), 0u) << text;
  EXPECT_NE(text.find("\rframe=   10 fps="), std::string::npos) << text;
  EXPECT_NE(text.find("\rframe=  120/120 (100%)"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(ProgressReport, AnOpenTerminalLineIsEndedBeforeAMessage) {
  std::ostringstream out;
  fxhost::ProgressReport progress(out, 10, true, StepClock(1.0));
  progress.Frame(4);
  progress.Abandon();
  EXPECT_EQ(out.str().back(), '\n');
  std::ostringstream quiet;
  fxhost::ProgressReport unused(quiet, 10, true, StepClock(1.0));
  unused.Abandon();
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
