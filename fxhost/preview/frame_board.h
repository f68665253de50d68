// The frame the render thread published last, with everything the page shows beside it, for the
// request threads to hand out. Plain data under a lock; a request waits, for a bounded time, for a
// frame newer than the one it has, or for the frame of a settings version.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fxhost {

// One plugin's parameters as the frame drew them.
struct DrawnValues {
  std::vector<float> values;          // every parameter (code 9)
  std::vector<std::string> displays;  // and as the plugin shows it (code 7)
};

struct PublishedFrame {
  long long serial = 0;   // counts publications from 1; 0: none yet
  long long version = 0;  // of the settings it shows
  int frame = 0;          // on the timeline
  int timelineFrames = 1;
  std::string rate;  // of the timeline, "30000/1001"
  double hostTime = 0.0;
  double drawMilliseconds = 0.0;                         // the input, the plugin's frame and the read-back
  double encodeMilliseconds = 0.0;                       // the PNG
  std::shared_ptr<const std::vector<std::uint8_t>> png;  // the frame as fxhost render writes it
  std::string error;                                     // why there is no picture
  std::vector<DrawnValues> chain;                        // each plugin's, in the chain's order
  std::string presetText;                                // as fxhost preset writes the settings
  std::string command;                                   // the fxhost render line for them
  std::vector<std::string> notes;                        // what fxhost says about them
};

class FrameBoard {
 public:
  // Gives the frame the next serial.
  void Publish(PublishedFrame frame);
  // The first frame with a serial above `serial`, waiting up to `wait`; false when none came or
  // the board closed.
  bool WaitNewer(long long serial, std::chrono::milliseconds wait, PublishedFrame* frame) const;
  // The first frame of settings version `version` or later, waiting up to `wait`.
  bool WaitForVersion(long long version, std::chrono::milliseconds wait, PublishedFrame* frame) const;
  // Wakes every waiter; waits answer false from now on.
  void Close();

 private:
  template <typename Ready>
  bool WaitFor(std::chrono::milliseconds wait, Ready ready, PublishedFrame* frame) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable published_;
  PublishedFrame latest_;
  bool closed_ = false;
};

}  // namespace fxhost
