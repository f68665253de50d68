/*
 * Reads '#' colours into fractions from 0 to 1 and, separately, converts red, green and blue
 * fractions to hue, saturation and value. Neither conversion keeps any state, and a text that
 * fails to parse leaves the caller's colour untouched.
 */
#include "fxhost/hex_color.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fxhost {
namespace {

constexpr size_t kRgbDigits = 6;
constexpr size_t kRgbaDigits = 8;
constexpr float kMaxByte = 255.0f;
// Below this a colour has no hue (grey) or no saturation (black).
constexpr float kEpsilon = 0.000001f;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// The byte written by the two digits at position, as a fraction of 255.
bool ReadByte(const std::string& digits, size_t position, float* fraction) {
  // Reads two characters unchecked; ParseHexColor has made sure of an even count of digits before
  // it calls.
  const int high = HexDigit(digits[position]);
  const int low = HexDigit(digits[position + 1]);
  if (high < 0 || low < 0) return false;
  *fraction = static_cast<float>(high * 16 + low) / kMaxByte;
  return true;
}

}  // namespace

bool ParseHexColor(const std::string& text, HexColor* color) {
  if (text.empty() || text[0] != '#') return false;
  const std::string digits = text.substr(1);
  if (digits.size() != kRgbDigits && digits.size() != kRgbaDigits) return false;
  // Alpha starts at 1, so six digits give an opaque colour.
  float bytes[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < digits.size() / 2; ++i) {
    if (!ReadByte(digits, 2 * i, &bytes[i])) return false;
  }
  *color = HexColor{bytes[0], bytes[1], bytes[2], bytes[3], digits.size() == kRgbaDigits};
  return true;
}

HsvColor RgbToHsv(float red, float green, float blue) {
  const float maximum = std::max({red, green, blue});
  const float delta = maximum - std::min({red, green, blue});
  HsvColor hsv;
  if (delta > kEpsilon) {
    if (red == maximum) {
      // The added 6 keeps the angle from going negative: red 1, green 0, blue 0.5 gives -0.5 + 6 =
      // 5.5, a hue of about 0.917. fmod brings pure red from 6 back to 0.
      hsv.hue = std::fmod((green - blue) / delta + 6.0f, 6.0f) / 6.0f;
    } else if (green == maximum) {
      hsv.hue = ((blue - red) / delta + 2.0f) / 6.0f;
    } else {
      hsv.hue = ((red - green) / delta + 4.0f) / 6.0f;
    }
  }
  hsv.saturation = maximum > kEpsilon ? delta / maximum : 0.0f;
  hsv.value = maximum;
  return hsv;
}

}  // namespace fxhost
