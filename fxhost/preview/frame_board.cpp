/*
 * Hands the latest published frame from one thread to waiting ones. Publish replaces the frame and
 * wakes the waiters, which test it again under the same mutex; a frame replaced before a waiter
 * looks is skipped, not queued.
 */
#include "fxhost/preview/frame_board.h"

#include <utility>

namespace fxhost {

void FrameBoard::Publish(PublishedFrame frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  frame.serial = latest_.serial + 1;
  latest_ = std::move(frame);
  published_.notify_all();
}

template <typename Ready>
bool FrameBoard::WaitFor(std::chrono::milliseconds wait, Ready ready, PublishedFrame* frame) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping too, so a frame already there returns at once. Closing
  // also ends the wait, but answers false.
  const bool found = published_.wait_for(lock, wait, [&] { return closed_ || ready(latest_); });
  if (!found || closed_) return false;
  *frame = latest_;
  return true;
}

bool FrameBoard::WaitNewer(long long serial, std::chrono::milliseconds wait, PublishedFrame* frame) const {
  return WaitFor(
      wait, [&](const PublishedFrame& latest) { return latest.serial > serial; }, frame);
}

bool FrameBoard::WaitForVersion(long long version, std::chrono::milliseconds wait,
                                PublishedFrame* frame) const {
  return WaitFor(
      wait, [&](const PublishedFrame& latest) { return latest.serial > 0 && latest.version >= version; },
      frame);
}

void FrameBoard::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  published_.notify_all();
}

}  // namespace fxhost
