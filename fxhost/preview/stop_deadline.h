// After Ctrl-C or SIGTERM fxhost preview has a second to stop by itself. A frame that holds the
// main thread longer (a slow plugin's, or the first of a large size), or a request thread still
// reading a large preset, must not hold the process: the deadline then ends it, with a line that
// says so. Nothing of the preview outlives the process
// (a clip's frames wait in an unlinked file), so nothing is left behind. Finish is explicit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace fxhost {

// From the interruption to the end of the process, with the watcher's look and the exit, within a
// second.
constexpr std::chrono::milliseconds kStopDeadline{750};

class StopDeadline {
 public:
  StopDeadline() = default;
  StopDeadline(const StopDeadline&) = delete;
  StopDeadline& operator=(const StopDeadline&) = delete;

  // Watches for an interruption from now on (interruptions must be caught already); the line
  // `ended` goes to `err` when the deadline ends the process.
  void Start(std::ostream* err, std::string ended);
  // The main thread has stopped: the deadline stands down. Anything written to `err` after this
  // cannot cross the deadline's line. Safe to repeat.
  void Finish();

 private:
  void Watch();

  std::ostream* err_ = nullptr;
  std::string ended_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace fxhost
