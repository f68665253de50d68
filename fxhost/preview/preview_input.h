// What fxhost preview draws on: a picture, or a clip's frames kept for scrubbing, with the timeline
// that puts host time on its frames as fxhost render does. Read from any thread: it holds plain data
// and a file read by offset. Close is explicit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/ffgl/keyframe_track.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/preview/clip_cache.h"

namespace fxhost {

// Frame i is at host time i / rate.perSecond.
struct Timeline {
  int frames = 1;
  FrameRate rate;
};

class PreviewInput {
 public:
  // A picture, straight alpha.
  void UsePicture(Picture picture);
  // A clip's frames, as ClipCache::Fill keeps them.
  bool UseClip(const std::string& path, const ClipInfo& info, std::uint64_t maxBytes, std::string* note,
               std::string* error);
  void Close();

  bool IsClip() const { return clip_; }
  int Width() const;
  int Height() const;
  // Frame `index` as it is, straight alpha: the picture at any index, or the clip's frame.
  bool Frame(int index, Picture* frame) const;
  // A clip's frames at its rate. A picture has one frame, or, when parameters change over time,
  // frames at the rate fxhost render gives a picture up to the last key.
  Timeline TimelineFor(const std::vector<KeyframeTrack>& tracks) const;

 private:
  bool clip_ = false;
  Picture picture_;
  ClipInfo info_;
  ClipCache cache_;
};

}  // namespace fxhost
