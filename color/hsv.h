// Conversions between RGB and the hue, saturation, value form that colour parameters use, on
// the ground because both sides of plugMain need them: the plugin reads a colour group, fxhost
// writes one from #rrggbb. Everything in 32-bit floats; hue runs 0 to 1 around the circle.
#pragma once

namespace color {

struct Rgb {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

struct Hsv {
  float hue = 0.0f;
  float saturation = 0.0f;
  float value = 0.0f;
};

Hsv RgbToHsv(const Rgb& rgb);
Rgb HsvToRgb(const Hsv& hsv);

}  // namespace color
