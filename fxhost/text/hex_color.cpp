/*
 * Reads a colour by checking the '#' and the length first, then turning each pair of digits into a
 * fraction of 255. The result is written only after every pair has been read, so a failed parse
 * leaves the caller's colour as it was.
 */
#include "fxhost/text/hex_color.h"

#include <cctype>

namespace fxhost {
namespace {

constexpr size_t kRgbDigits = 6;
constexpr size_t kRgbaDigits = 8;
constexpr float kMaxByte = 255.0f;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast matters: tolower is undefined for negative values, which a plain char may hold.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// The byte written by the two digits at position, as a fraction of 255.
bool ReadByte(const std::string& digits, size_t position, float* fraction) {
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
  // Alpha starts at 1, so six digits give an opaque colour: "#ff8000" fills 1, 128/255 and 0.
  float bytes[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < digits.size() / 2; ++i) {
    if (!ReadByte(digits, 2 * i, &bytes[i])) return false;
  }
  *color = HexColor{bytes[0], bytes[1], bytes[2], bytes[3], digits.size() == kRgbaDigits};
  return true;
}

}  // namespace fxhost
