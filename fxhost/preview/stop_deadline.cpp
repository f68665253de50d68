#include "fxhost/preview/stop_deadline.h"

#include <cstdlib>
#include <utility>

#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

// How often the watcher looks for an interruption: the interruption's own descriptor is not to
// be had on every platform.
constexpr std::chrono::milliseconds kLook{50};

}  // namespace

void StopDeadline::Start(std::ostream* err, std::string ended) {
  err_ = err;
  ended_ = std::move(ended);
  watcher_ = std::thread([this] { Watch(); });
}

void StopDeadline::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!done_ && !WasInterrupted()) finished_.wait_for(lock, kLook);
  if (finished_.wait_for(lock, kStopDeadline, [this] { return done_; })) return;
  *err_ << ended_ << std::flush;
  std::_Exit(kExitInterrupted);
}

void StopDeadline::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace fxhost
