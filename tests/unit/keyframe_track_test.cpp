// Keyframed parameters: values at and between keys, before the first and after the last, holds
// for options and booleans, colours moving by their components, and jumps at a shared time.
#include "fxhost/ffgl/keyframe_track.h"

#include <gtest/gtest.h>

#include <vector>

#include "color/hsv.h"

namespace {

using fxhost::KeyframeTrack;
using fxhost::ParamSetting;
using fxhost::TrackBlend;
using fxhost::TrackKey;

constexpr FFUInt32 kIndex = 3;

TrackKey NumberKey(double time, float value) { return TrackKey{time, {{kIndex, value}}, {value}}; }

KeyframeTrack NumberTrack(TrackBlend blend, std::vector<TrackKey> keys) {
  return KeyframeTrack{"Top.Crop", kIndex, false, blend, std::move(keys)};
}

float ValueAt(const KeyframeTrack& track, double time) {
  const std::vector<ParamSetting> settings = fxhost::TrackSettings(track, time);
  EXPECT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].index, kIndex);
  return settings[0].value;
}

TEST(KeyframeTrack, NumbersMoveLinearlyAndOptionsHold) {
  const std::vector<TrackKey> keys = {NumberKey(1.0, 0.2f), NumberKey(3.0, 0.6f), NumberKey(4.0, 0.0f)};
  const KeyframeTrack linear = NumberTrack(TrackBlend::kLinear, keys);
  const KeyframeTrack held = NumberTrack(TrackBlend::kHold, keys);
  struct Case {
    double time;
    float linear;
    float held;
  };
  const std::vector<Case> cases = {
      {0.0, 0.2f, 0.2f},    // before the first key
      {1.0, 0.2f, 0.2f},    // at a key
      {1.5, 0.3f, 0.2f},    // a quarter of the way
      {2.0, 0.4f, 0.2f},    // half way
      {3.0, 0.6f, 0.6f},    // at a key
      {3.75, 0.15f, 0.6f},  // falling
      {4.0, 0.0f, 0.0f},    // at the last key
      {9.0, 0.0f, 0.0f},    // after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_FLOAT_EQ(ValueAt(linear, c.time), c.linear);
    EXPECT_EQ(ValueAt(held, c.time), c.held);
  }
}

TEST(KeyframeTrack, KeysAtOneTimeJumpToTheLater) {
  const KeyframeTrack track = NumberTrack(TrackBlend::kLinear, {NumberKey(0.0, 0.0f), NumberKey(1.0, 1.0f),
                                                                NumberKey(1.0, 0.0f), NumberKey(2.0, 0.5f)});
  EXPECT_FLOAT_EQ(ValueAt(track, 0.999), 0.999f);
  EXPECT_EQ(ValueAt(track, 1.0), 0.0f);
  EXPECT_FLOAT_EQ(ValueAt(track, 1.5), 0.25f);
}

TEST(KeyframeTrack, ColoursMoveByRedGreenBlueAndAlpha) {
  // Red to blue: half way is a dark purple, not the green that a hue halfway would give.
  const color::Hsv red = color::RgbToHsv({1.0f, 0.0f, 0.0f});
  const color::Hsv blue = color::RgbToHsv({0.0f, 0.0f, 1.0f});
  const KeyframeTrack track{
      "Fill Color",
      kIndex,
      true,
      TrackBlend::kLinear,
      {TrackKey{0.0,
                {{kIndex, red.hue}, {kIndex + 1, 1.0f}, {kIndex + 2, 1.0f}, {kIndex + 3, 1.0f}},
                {1.0f, 0.0f, 0.0f, 1.0f}},
       TrackKey{2.0,
                {{kIndex, blue.hue}, {kIndex + 1, 1.0f}, {kIndex + 2, 1.0f}, {kIndex + 3, 0.0f}},
                {0.0f, 0.0f, 1.0f, 0.0f}}}};
  const std::vector<ParamSetting> halfway = fxhost::TrackSettings(track, 1.0);
  ASSERT_EQ(halfway.size(), 4u);
  const color::Rgb rgb = color::HsvToRgb({halfway[0].value, halfway[1].value, halfway[2].value});
  EXPECT_NEAR(rgb.red, 0.5f, 1e-6f);
  EXPECT_NEAR(rgb.green, 0.0f, 1e-6f);
  EXPECT_NEAR(rgb.blue, 0.5f, 1e-6f);
  EXPECT_EQ(halfway[3].index, kIndex + 3);
  EXPECT_FLOAT_EQ(halfway[3].value, 0.5f);
  // At a key the key's own settings go out unchanged.
  const std::vector<ParamSetting> last = fxhost::TrackSettings(track, 2.0);
  EXPECT_EQ(last[0].value, blue.hue);
  EXPECT_EQ(last[3].value, 0.0f);
}

}  // namespace
