// How many frames a render takes, said aloud where a limit stops it: the frames of a picture
// (--frames, or --duration at the rate) and of a clip (its length over the range at the rate),
// at most kMaxFrames, never fewer than one; and the frames a clip promises, which a clip that
// ends sooner falls short of.
#pragma once

#include <string>

#include "fxhost/clips/clip_probe.h"
#include "fxhost/clips/clip_reader.h"

namespace fxhost {

// The most frames one render makes; far more than a clip that a VJ renders, far less than would
// fill a disk with a mistyped option.
constexpr int kMaxFrames = 100000;
// The highest --fps; ffmpeg's fps filter would otherwise make billions of frames.
constexpr double kMaxFrameRate = 1000.0;
// The lowest: a frame every thousand seconds. ffmpeg's fps filter holds a rate as a fraction of
// whole numbers, in which a rate far below would be 0.
constexpr double kMinFrameRate = 0.001;

struct FrameCount {
  int frames = 1;          // the most frames the render takes
  long long expected = 0;  // the frames it will take, as far as known, 0 when not
  long long promised = 0;  // what the clip's video stream says it holds over the range, 0: it says nothing
};

// A picture: `given` frames (0: not given), or `seconds` (0: not given) at the rate, or one.
// False, with *error naming the limit, for a duration shorter than one frame or more frames
// than kMaxFrames.
bool CountPictureFrames(int given, double seconds, const FrameRate& rate, FrameCount* count,
                        std::string* error);

// A clip over the range at the rate, at most `given` frames (0: not given). `resampled`: the
// rate is not the clip's own, so its frame count no longer holds. False, with *error naming the
// limit, for a duration shorter than one frame, or a clip longer than kMaxFrames frames at the
// rate when no `given` limits it. A clip of unknown length takes kMaxFrames + 1 frames at most,
// for the render to refuse the one past the limit.
bool CountClipFrames(const ClipInfo& clip, const ClipRange& range, int given, const FrameRate& rate,
                     bool resampled, FrameCount* count, std::string* error);

// "'clip.mp4' holds more than 100000 frames at 30 fps; fxhost renders at most 100000 ...".
std::string TooManyFramesText(const std::string& what, const FrameRate& rate);

}  // namespace fxhost
