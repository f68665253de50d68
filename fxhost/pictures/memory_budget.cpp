/*
 * Estimates memory as a pixel count times a fixed number of bytes, and compares the estimate with
 * a budget. The estimates are plain 64-bit products without an overflow check, so callers must
 * bound the picture sides first. ParseMemorySize and MemoryText share one table of units, so sizes
 * are read and shown in the same powers of 1024.
 */
#include "fxhost/pictures/memory_budget.h"

#include <cmath>

#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

constexpr std::uint64_t kPictureBytesPerPixel = 8;
constexpr std::uint64_t kInputBytesPerPixel = 4;
constexpr std::uint64_t kTextureBytesPerPixel = 4;
constexpr std::uint64_t kOutputBytesPerPixel = 16;
constexpr std::uint64_t kSheetBytesPerPixel = 8;

struct Unit {
  char letter;
  const char* name;
  std::uint64_t bytes;
};
// Largest first: MemoryText takes the first unit that fits.
constexpr Unit kUnits[] = {{'T', "TiB", std::uint64_t{1} << 40},
                           {'G', "GiB", std::uint64_t{1} << 30},
                           {'M', "MiB", std::uint64_t{1} << 20},
                           {'K', "KiB", std::uint64_t{1} << 10}};
// A number of bytes beyond any machine's memory, so that its products cannot overflow.
constexpr double kMostBytes = 1e18;
constexpr int kDigits = 3;

}  // namespace

std::uint64_t DecodingBytes(std::uint64_t pixels, int storedBytesPerPixel) {
  // For 16-bit RGBA, stored in 8 bytes, this is 2 * 8 + 8 = 24 bytes a pixel.
  return pixels * (2 * static_cast<std::uint64_t>(storedBytesPerPixel) + kPictureBytesPerPixel);
}

std::uint64_t DrawingBytes(std::uint64_t inputPixels, std::uint64_t texturePixels,
                           std::uint64_t outputPixels) {
  return inputPixels * kInputBytesPerPixel + texturePixels * kTextureBytesPerPixel +
         outputPixels * kOutputBytesPerPixel;
}

std::uint64_t SheetBytes(std::uint64_t pixels) { return pixels * kSheetBytesPerPixel; }

std::string MemoryText(std::uint64_t bytes) {
  for (const Unit& unit : kUnits) {
    if (bytes >= unit.bytes)
      return NumberText(static_cast<double>(bytes) / static_cast<double>(unit.bytes), kDigits) + " " +
             unit.name;
  }
  return std::to_string(bytes) + " bytes";
}

bool ParseMemorySize(const std::string& text, std::uint64_t* bytes) {
  std::uint64_t scale = 1;
  std::string number = text;
  for (const Unit& unit : kUnits) {
    // The lower-case letter lies 'a' - 'A' above the capital, so "2g" reads as "2G". The test
    // looks at the unchanged text, so at most one unit matches and one letter is removed.
    if (!text.empty() && (text.back() == unit.letter || text.back() == unit.letter + ('a' - 'A'))) {
      scale = unit.bytes;
      number.pop_back();
    }
  }
  double value = 0.0;
  // Written as a negated comparison so that NaN is refused too.
  if (!ParseNumberText(number, &value) || !(value > 0.0)) return false;
  // "1.5K" gives 1536; "0.5" floors to 0 and is refused below.
  const double total = std::floor(value * static_cast<double>(scale));
  // The upper bound must be tested before the cast, which is undefined for a double too large for
  // the integer.
  if (!(total >= 1.0) || total > kMostBytes) return false;
  *bytes = static_cast<std::uint64_t>(total);
  return true;
}

bool CheckMemory(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error) {
  if (estimate <= budget) return true;
  *error = what + " takes about " + MemoryText(estimate) + ", more than fxhost's memory budget of " +
           MemoryText(budget);
  return false;
}

}  // namespace fxhost
