// How many frames a render takes and where its limits stop it, aloud: a picture's --frames and
// --duration, a clip's length over its range at its rate, the frame cap for both, a duration
// shorter than one frame, and the frames a clip promises.
#include "fxhost/rendering/frame_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxhost::FrameCount;
using fxhost::FrameRate;

const FrameRate k30{"30", 30.0};
const FrameRate k60{"60", 60.0};
const FrameRate k10{"10", 10.0};

// With neither a count nor a duration a picture takes one frame. A duration counts as seconds
// times rate, 0.65 s at 10 fps being 6.5 and giving 7, and when both are given the smaller wins:
// 20 frames against 1 s at 10 fps gives 10.
TEST(FrameCount, PicturesTakeTheirFramesOrTheirDuration) {
  struct Case {
    int given;
    double seconds;
    FrameRate rate;
    int frames;
  };
  const std::vector<Case> cases = {
      {0, 0.0, k60, 1}, {50, 0.0, k60, 50}, {0, 0.6, k10, 6},        {0, 0.65, k10, 7},
      {4, 1.0, k10, 4}, {20, 1.0, k10, 10}, {0, 1.0 / 30.0, k30, 1}, {0, 2000.0 / 1200.0, k60, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.given) + " " + std::to_string(c.seconds));
    FrameCount count;
    std::string error;
    ASSERT_TRUE(fxhost::CountPictureFrames(c.given, c.seconds, c.rate, &count, &error)) << error;
    EXPECT_EQ(count.frames, c.frames);
    EXPECT_EQ(count.expected, c.frames);
    EXPECT_EQ(count.promised, 0);
  }
}

// Without a given count, frames is kMaxFrames + 1, one past the cap, while expected carries the
// length: 4 s is 120 frames at 30 fps and 40 at 10 fps.
TEST(FrameCount, ClipsTakeTheirLengthAndSayWhatTheyPromise) {
  fxhost::ClipInfo clip;
  clip.rate = k30;
  clip.frames = 120;
  clip.seconds = 4.0;
  clip.secondsOfVideo = true;
  fxhost::ClipInfo fileLength = clip;  // a length from the file, which the sound may stretch
  fileLength.frames = 0;
  // With this off the 4 s still give 120 expected frames, but none are promised.
  fileLength.secondsOfVideo = false;
  // Has no length, so a count can come from the range alone: 2 s at 30 fps is 60 expected, 0
  // promised.
  fxhost::ClipInfo unknown;
  unknown.rate = k30;
  struct Case {
    const char* what;
    fxhost::ClipInfo clip;
    // Start, then duration, where a duration of 0 runs to the clip's end: from 3 s, one second or
    // 30 frames remain. A start past the end still succeeds, with 0 expected.
    fxhost::ClipRange range;
    int given;
    FrameRate rate;
    bool resampled;
    FrameCount count;
  };
  const std::vector<Case> cases = {
      {"whole", clip, {}, 0, k30, false, {fxhost::kMaxFrames + 1, 120, 120}},
      {"at most 50", clip, {}, 50, k30, false, {50, 50, 50}},
      {"resampled", clip, {}, 0, k10, true, {fxhost::kMaxFrames + 1, 40, 40}},
      {"a part", clip, {1.0, 1.0}, 0, k30, false, {fxhost::kMaxFrames + 1, 30, 30}},
      {"from 3 s", clip, {3.0, 0.0}, 0, k30, false, {fxhost::kMaxFrames + 1, 30, 30}},
      {"past the end", clip, {5.0, 0.0}, 0, k30, false, {fxhost::kMaxFrames + 1, 0, 0}},
      {"the file's length", fileLength, {}, 0, k30, false, {fxhost::kMaxFrames + 1, 120, 0}},
      {"unknown", unknown, {}, 0, k30, false, {fxhost::kMaxFrames + 1, 0, 0}},
      {"unknown for 2 s", unknown, {0.0, 2.0}, 0, k30, false, {fxhost::kMaxFrames + 1, 60, 0}},
      {"long but cut", clip, {}, 10, {"1000", 1000.0}, true, {10, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameCount count;
    std::string error;
    ASSERT_TRUE(fxhost::CountClipFrames(c.clip, c.range, c.given, c.rate, c.resampled, &count, &error))
        << error;
    EXPECT_EQ(count.frames, c.count.frames);
    EXPECT_EQ(count.expected, c.count.expected);
    EXPECT_EQ(count.promised, c.count.promised);
  }
}

TEST(FrameCount, LimitsAreSaidAloud) {
  FrameCount count;
  std::string error;
  EXPECT_FALSE(fxhost::CountPictureFrames(0, 2000.0, k60, &count, &error));
  EXPECT_EQ(
      error,
      "--duration 2000 is 120000 frames at 60 fps; fxhost renders at most 100000 frames at once (--frames, "
      "--duration and --fps make fewer)");
  // A duration too short for one frame is an error, not a render of zero frames.
  EXPECT_FALSE(fxhost::CountPictureFrames(0, 1e-9, k30, &count, &error));
  EXPECT_EQ(error, "--duration 1e-09 is shorter than one frame at 30 fps (0.0333333 s)");
  fxhost::ClipInfo hour;
  hour.rate = k30;
  hour.seconds = 3600.0;
  EXPECT_FALSE(fxhost::CountClipFrames(hour, {}, 0, {"1000", 1000.0}, true, &count, &error));
  // Finding the text at position 0 makes this a prefix check; the rest of the message is left
  // open.
  EXPECT_EQ(error.rfind("the clip gives 3600000 frames at 1000 fps; fxhost renders at most 100000", 0), 0u)
      << error;
  // The same hour passes once 100 frames are asked for, so the cap applies to the count after that
  // limit.
  EXPECT_TRUE(fxhost::CountClipFrames(hour, {}, 100, {"1000", 1000.0}, true, &count, &error)) << error;
  EXPECT_FALSE(fxhost::CountClipFrames(hour, {0.0, 0.01}, 0, k30, false, &count, &error));
  EXPECT_EQ(error, "--duration 0.01 is shorter than one frame at 30 fps (0.0333333 s)");
}

}  // namespace
