// Colours written as "#rrggbb" or "#rrggbbaa", and their hue, saturation and value form as
// colour parameter groups hold it.
#pragma once

#include <string>

namespace fxhost {

struct HexColor {
  float red = 0.0f;  // 0..1
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 1.0f;
  bool hasAlpha = false;
};

struct HsvColor {
  float hue = 0.0f;  // 0..1 around the circle
  float saturation = 0.0f;
  float value = 0.0f;
};

// False unless the text is '#' and six or eight hexadecimal digits (either case).
bool ParseHexColor(const std::string& text, HexColor* color);

// The conversion plugins use for their colour groups: a grey has hue 0; on ties the hue is
// taken from red first, then green.
HsvColor RgbToHsv(float red, float green, float blue);

}  // namespace fxhost
