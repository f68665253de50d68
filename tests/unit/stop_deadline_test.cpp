// fxhost preview's stop deadline, in a child process of its own (a death test): after Ctrl-C, a
// main thread that does not stop within the deadline (held by a plugin's frame) does not hold the
// process, which ends as interrupted with its line; one that stops in time ends as it likes.
#include "fxhost/preview/stop_deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "fxhost/platform/interruption.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than the deadline: a frame that the plugin does not cut short.
constexpr std::chrono::seconds kStuck{30};

void InterruptedAndStuck() {
  fxhost::CatchInterruptions();
  fxhost::StopDeadline deadline;
  deadline.Start(&std::cerr, "stopped without waiting\n");
  std::raise(SIGINT);
  std::this_thread::sleep_for(kStuck);
  deadline.Finish();
  std::exit(0);
}

void InterruptedAndStoppedInTime() {
  fxhost::CatchInterruptions();
  fxhost::StopDeadline deadline;
  deadline.Start(&std::cerr, "stopped without waiting\n");
  std::raise(SIGINT);
  std::this_thread::sleep_for(fxhost::kStopDeadline / 4);
  deadline.Finish();
  std::this_thread::sleep_for(fxhost::kStopDeadline * 2);
  std::cerr << "stopped\n";
  std::exit(0);
}

TEST(StopDeadline, EndsAProcessWhoseMainThreadDoesNotStopInTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Clock::time_point start = Clock::now();
  EXPECT_EXIT(InterruptedAndStuck(), ::testing::ExitedWithCode(fxhost::kExitInterrupted),
              "^stopped without waiting\n$");
  EXPECT_LT(Clock::now() - start, kStuck / 2);
}

TEST(StopDeadline, StandsDownForAMainThreadThatStopsInTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InterruptedAndStoppedInTime(), ::testing::ExitedWithCode(0), "^stopped\n$");
}

}  // namespace
