/*
 * Turns a frame limit, a duration and a rate into the three numbers of a FrameCount. Both counting
 * functions first refuse a duration shorter than one frame, then work in double and check the
 * limit before they fill *count. A picture gets an exact number, while a clip gets an upper bound
 * beside an estimate.
 */
#include "fxhost/rendering/frame_count.h"

#include <algorithm>
#include <cmath>

#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// A duration meant as a whole number of frames may land a hair off it in binary.
constexpr double kFrameTolerance = 1e-9;

bool CheckDuration(double seconds, const FrameRate& rate, std::string* error) {
  // Zero means no duration and passes. At 60 fps, 0.01 s is 0.6 frames and is refused.
  if (seconds <= 0.0 || seconds * rate.perSecond >= 1.0 - kFrameTolerance) return true;
  *error = "--duration " + NumberText(seconds) + " is shorter than one frame at " +
           NumberText(rate.perSecond) + " fps (" + NumberText(1.0 / rate.perSecond) + " s)";
  return false;
}

}  // namespace

std::string TooManyFramesText(const std::string& what, const FrameRate& rate) {
  return what + " at " + NumberText(rate.perSecond) + " fps; fxhost renders at most " +
         std::to_string(kMaxFrames) + " frames at once (--frames, --duration and --fps make fewer)";
}

bool CountPictureFrames(int given, double seconds, const FrameRate& rate, FrameCount* count,
                        std::string* error) {
  if (!CheckDuration(seconds, rate, error)) return false;
  double frames = given > 0 ? given : 1;
  if (seconds > 0.0) {
    // Rounds a part frame up: 2.5 s at 25 fps is 62.5, so 63 frames. The tolerance keeps a product
    // a hair above 3 from becoming 4.
    const double timed = std::ceil(seconds * rate.perSecond - kFrameTolerance);
    frames = given > 0 ? std::min(frames, timed) : timed;
  }
  // Compared as a double, since converting a value too large for int is undefined.
  if (frames > kMaxFrames) {
    *error = TooManyFramesText(
        "--duration " + NumberText(seconds) + " is " + NumberText(frames, 15) + " frames", rate);
    return false;
  }
  count->frames = static_cast<int>(frames);
  count->expected = count->frames;
  count->promised = 0;
  return true;
}

bool CountClipFrames(const ClipInfo& clip, const ClipRange& range, int given, const FrameRate& rate,
                     bool resampled, FrameCount* count, std::string* error) {
  if (!CheckDuration(range.seconds, rate, error)) return false;
  const bool whole = range.start == 0.0 && range.seconds == 0.0;
  double frames = 0.0;
  bool promised = false;
  if (clip.frames > 0 && !resampled && whole) {
    frames = static_cast<double>(clip.frames);
    promised = true;
  } else {
    // With 10 s of clip, a start at 8 and a range of 5 s, 2 s are left: 60 frames at 30 fps.
    double seconds = clip.seconds > 0.0 ? std::max(clip.seconds - range.start, 0.0) : range.seconds;
    if (range.seconds > 0.0) seconds = std::min(seconds, range.seconds);
    frames = std::round(seconds * rate.perSecond);
    promised = clip.secondsOfVideo;
  }
  if (given == 0 && frames > kMaxFrames) {
    *error = TooManyFramesText("the clip gives " + NumberText(frames, 15) + " frames", rate);
    return false;
  }
  // Holds for a known length too, so a clip longer than its estimate is not cut short there.
  count->frames = given > 0 ? given : kMaxFrames + 1;
  count->expected = static_cast<long long>(given > 0 ? std::min(frames, static_cast<double>(given)) : frames);
  count->promised = promised ? count->expected : 0;
  return true;
}

}  // namespace fxhost
