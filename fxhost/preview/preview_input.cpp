/*
 * Serves frames and a timeline from one of two sources, chosen by clip_: the picture held in
 * memory or the clip's frames in cache_. UsePicture and UseClip each close the earlier source
 * first. Width, Height, Frame and TimelineFor then branch on the same flag.
 */
#include "fxhost/preview/preview_input.h"

#include <algorithm>
#include <cmath>

namespace fxhost {
namespace {

// As many as fxhost render renders at most.
constexpr double kMaxTimelineFrames = 100000;
// A key written at a frame's time lands on that frame despite rounding.
constexpr double kKeyTimeSlack = 1e-6;

double LastKeyTime(const std::vector<KeyframeTrack>& tracks) {
  double last = 0.0;
  // Relies on each track having at least one key, with its latest key last.
  for (const KeyframeTrack& track : tracks) last = std::max(last, track.keys.back().time);
  return last;
}

}  // namespace

void PreviewInput::UsePicture(Picture picture) {
  Close();
  clip_ = false;
  picture_ = std::move(picture);
}

bool PreviewInput::UseClip(const std::string& path, const ClipInfo& info, std::uint64_t maxBytes,
                           std::string* note, std::string* error) {
  Close();
  clip_ = true;
  info_ = info;
  return cache_.Fill(path, info, maxBytes, note, error);
}

void PreviewInput::Close() {
  cache_.Close();
  picture_ = Picture{};
}

int PreviewInput::Width() const { return clip_ ? info_.width : picture_.width; }

int PreviewInput::Height() const { return clip_ ? info_.height : picture_.height; }

bool PreviewInput::Frame(int index, Picture* frame) const {
  if (clip_) return cache_.Read(index, frame);
  *frame = picture_;
  return true;
}

Timeline PreviewInput::TimelineFor(const std::vector<KeyframeTrack>& tracks) const {
  if (clip_) return Timeline{cache_.Frames(), info_.rate};
  Timeline timeline;
  ParseFrameRate(kPictureFrameRate, &timeline.rate);
  // At 30 frames per second a last key at 0.5 s gives floor(15.000001) + 1 = 16 frames, 0 to 15,
  // so the key's own frame is included; no tracks give 1.
  const double frames = std::floor(LastKeyTime(tracks) * timeline.rate.perSecond + kKeyTimeSlack) + 1.0;
  timeline.frames = static_cast<int>(std::min(frames, kMaxTimelineFrames));
  return timeline;
}

}  // namespace fxhost
