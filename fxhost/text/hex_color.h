// Colours written as "#rrggbb" or "#rrggbbaa".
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

// False unless the text is '#' and six or eight hexadecimal digits (either case).
bool ParseHexColor(const std::string& text, HexColor* color);

}  // namespace fxhost
