#include "fxhost/ffgl/keyframe_track.h"

#include <algorithm>

#include "color/hsv.h"

namespace fxhost {
namespace {

constexpr size_t kAlphaComponent = 3;

// A colour group's settings from red, green, blue and maybe alpha: hue, saturation and value
// at the hue's index and the two after it, alpha at the third after it.
std::vector<ParamSetting> ColorSettings(FFUInt32 hue, const std::vector<float>& rgba) {
  const color::Hsv hsv = color::RgbToHsv({rgba[0], rgba[1], rgba[2]});
  std::vector<ParamSetting> settings = {{hue, hsv.hue}, {hue + 1, hsv.saturation}, {hue + 2, hsv.value}};
  if (rgba.size() > kAlphaComponent) settings.push_back({hue + 3, rgba[kAlphaComponent]});
  return settings;
}

std::vector<ParamSetting> Blended(const KeyframeTrack& track, const TrackKey& from, const TrackKey& to,
                                  double time) {
  const double share = (time - from.time) / (to.time - from.time);
  std::vector<float> components(from.components.size());
  for (size_t i = 0; i < components.size(); ++i) {
    const double a = from.components[i];
    const double b = to.components[i];
    components[i] = static_cast<float>(a + (b - a) * share);
  }
  if (track.color) return ColorSettings(track.index, components);
  return {{track.index, components[0]}};
}

}  // namespace

std::vector<ParamSetting> TrackSettings(const KeyframeTrack& track, double time) {
  // The last key at or before the time; keys at one time make a jump to the later one.
  const auto after = std::upper_bound(track.keys.begin(), track.keys.end(), time,
                                      [](double t, const TrackKey& key) { return t < key.time; });
  if (after == track.keys.begin()) return track.keys.front().settings;
  const TrackKey& from = *(after - 1);
  if (after == track.keys.end() || from.time == time || track.blend == TrackBlend::kHold)
    return from.settings;
  return Blended(track, from, *after, time);
}

}  // namespace fxhost
