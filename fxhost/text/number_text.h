// Numbers written on the command line and shown to the user, the same way in every locale
// (fxhost never leaves the C locale).
#pragma once

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace fxhost {

enum class NumberReading {
  kNumber,
  kNotANumber,
  kBeyondRange,  // a number, but one the type cannot hold: "1e39" for a float, and "1e-50"
};

// How the whole text reads as one number of the type (no sign '+', no spaces).
template <typename Number>
NumberReading ReadNumberText(const std::string& text, Number* number) {
  const char* end = text.data() + text.size();
  Number read = 0;
  const std::from_chars_result result = std::from_chars(text.data(), end, read);
  if (text.empty() || result.ptr != end) return NumberReading::kNotANumber;
  if (result.ec == std::errc::result_out_of_range) return NumberReading::kBeyondRange;
  if (result.ec != std::errc()) return NumberReading::kNotANumber;
  *number = read;
  return NumberReading::kNumber;
}

// True when the whole text is one number of the type.
template <typename Number>
bool ParseNumberText(const std::string& text, Number* number) {
  return ReadNumberText(text, number) == NumberReading::kNumber;
}

// At most `digits` significant digits, as "%g" writes them: "0.3", "-180", "0.333333".
inline std::string NumberText(double value, int digits = 6) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

inline std::string NumberText(float value, int digits = 6) {
  return NumberText(static_cast<double>(value), digits);
}

// The shortest text that reads back as the same number: "0.3" for 0.3f, not "0.300000012".
template <typename Number>
std::string ShortestNumberText(Number value) {
  constexpr int kFewest = 6;
  constexpr int kMost = sizeof(Number) == sizeof(float) ? 9 : 17;  // enough for every value
  for (int digits = kFewest; digits < kMost; ++digits) {
    const std::string text = NumberText(value, digits);
    Number read = 0;
    if (ParseNumberText(text, &read) && read == value) return text;
  }
  return NumberText(value, kMost);
}

// What kBeyondRange means for the type: "beyond the range of a float (magnitudes 1.4e-45 to
// 3.4e+38, and 0)".
template <typename Number>
std::string BeyondRangeText() {
  static_assert(std::is_floating_point_v<Number>, "the range of a floating-point type");
  using Limits = std::numeric_limits<Number>;
  return std::string("beyond the range of a ") + (sizeof(Number) == sizeof(float) ? "float" : "double") +
         " (magnitudes " + NumberText(Limits::denorm_min(), 2) + " to " + NumberText(Limits::max(), 2) +
         ", and 0)";
}

}  // namespace fxhost
