// Scrolls through the values of an option parameter one per frame, as a performer scrolls through
// a host's menu, then leaves the settings at rest: every frame of a new instance timed, next to a
// plain copy timed just before it, with the shader links the plugin made in it.
#pragma once

#include <string>
#include <vector>

#include "bench/frame_host.h"

namespace vmbench {

struct ScrollCase {
  std::string parameter;  // the option parameter scrolled through, all its values in order
  Settings fixed;         // set with each value
  int restFrames;         // frames after the scroll, the settings unchanged
};

struct ScrollFrame {
  std::string setting;  // the option's value, "" at rest
  double milliseconds;
  double copyMilliseconds;
  int links;
  double linkMilliseconds;
};

using ScrollPass = std::vector<ScrollFrame>;

// One pass on a new instance at the stage's size, which first draws a few frames at the
// defaults. Empty when the plugin refused an instance, a value or a frame.
ScrollPass RunScroll(const FrameHost& host, size_t stage, const ScrollCase& scroll);

// The passes as a Markdown table of each frame's medians, then the pass's totals: the links, the
// time in them, the largest frame, and the largest and the median of the frames without a link.
std::string ScrollTable(const std::vector<ScrollPass>& passes);

}  // namespace vmbench
