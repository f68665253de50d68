// A parameter that changes over a render: keys at times in seconds, with the values between
// them moving linearly (numbers, and colours component by component) or holding until the next
// key (options and booleans).
#pragma once

#include <string>
#include <vector>

#include "fxhost/ffgl/param_setting.h"

namespace fxhost {

enum class TrackBlend { kLinear, kHold };

struct TrackKey {
  double time = 0.0;
  std::vector<ParamSetting> settings;  // what the key sends, exactly as a static value would
  // What moves between keys: the one value, or a colour's red, green, blue and (when every key
  // gives it) alpha in 0..1.
  std::vector<float> components;
};

struct KeyframeTrack {
  std::string name;  // the parameter's name, as the preset gives it
  FFUInt32 index = 0;
  bool color = false;  // components are a colour for the group whose hue is at index
  TrackBlend blend = TrackBlend::kLinear;
  std::vector<TrackKey> keys;  // at least one, times never decreasing
};

// What the track sends at the time: before the first key the first key's values, after the
// last the last's, at a key exactly that key's values, and between keys the blend.
std::vector<ParamSetting> TrackSettings(const KeyframeTrack& track, double time);

}  // namespace fxhost
