#include "color/hsv.h"

#include <algorithm>
#include <cmath>

namespace color {
namespace {

// Below this a colour has no hue (grey) or no saturation (black).
constexpr float kEpsilon = 0.000001f;

// Hue in sixths of the circle, from the channel that holds the maximum; red wins ties, then green.
float HueOf(const Rgb& rgb, float maximum, float delta) {
  if (!(delta > kEpsilon)) return 0.0f;
  if (rgb.red == maximum) return std::fmod((rgb.green - rgb.blue) / delta + 6.0f, 6.0f) / 6.0f;
  if (rgb.green == maximum) return ((rgb.blue - rgb.red) / delta + 2.0f) / 6.0f;
  return ((rgb.red - rgb.green) / delta + 4.0f) / 6.0f;
}

float Channel(float fraction, float offset, const Hsv& hsv) {
  const float k = std::fmod(6.0f * fraction + offset, 6.0f);
  const float t = std::clamp(std::fabs(k - 3.0f) - 1.0f, 0.0f, 1.0f);
  return hsv.value * ((1.0f - hsv.saturation) + hsv.saturation * t);
}

}  // namespace

Hsv RgbToHsv(const Rgb& rgb) {
  const float maximum = std::max({rgb.red, rgb.green, rgb.blue});
  const float minimum = std::min({rgb.red, rgb.green, rgb.blue});
  const float delta = maximum - minimum;
  Hsv hsv;
  hsv.hue = HueOf(rgb, maximum, delta);
  hsv.saturation = maximum > kEpsilon ? delta / maximum : 0.0f;
  hsv.value = maximum;
  return hsv;
}

Rgb HsvToRgb(const Hsv& hsv) {
  const float fraction = hsv.hue - std::floor(hsv.hue);
  return {Channel(fraction, 0.0f, hsv), Channel(fraction, 4.0f, hsv), Channel(fraction, 2.0f, hsv)};
}

}  // namespace color
