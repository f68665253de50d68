#include "fxhost/text/time_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace fxhost {
namespace {

constexpr double kPerUnit = 60.0;  // seconds in a minute, minutes in an hour
constexpr size_t kMostParts = 3;   // hours, minutes, seconds
constexpr size_t kMostUnitDigits = 2;

std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Minutes or seconds after a larger unit: one or two digits, below 60.
bool IsUnitValue(const std::string& digits, double value) {
  const size_t whole = std::min(digits.find('.'), digits.size());
  return whole >= 1 && whole <= kMostUnitDigits && AllDigits(digits.substr(0, whole)) && value < kPerUnit;
}

}  // namespace

NumberReading ReadSecondsText(const std::string& text, double* seconds) {
  const std::vector<std::string> parts = Parts(text);
  if (parts.size() > kMostParts) return NumberReading::kNotANumber;
  double last = 0.0;
  const NumberReading reading = ReadNumberText(parts.back(), &last);
  if (reading != NumberReading::kNumber) return reading;
  if (!std::isfinite(last) || last < 0.0 || (parts.size() > 1 && !IsUnitValue(parts.back(), last)))
    return NumberReading::kNotANumber;
  double total = 0.0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    double value = 0.0;
    if (!AllDigits(parts[i]) || ReadNumberText(parts[i], &value) != NumberReading::kNumber)
      return NumberReading::kNotANumber;
    // Hours are whole and open-ended; minutes stay below 60, also without hours.
    const bool hours = i == 0 && parts.size() == kMostParts;
    if (!hours && !IsUnitValue(parts[i], value)) return NumberReading::kNotANumber;
    total = total * kPerUnit + value;
  }
  total = total * kPerUnit + last;
  if (!std::isfinite(total)) return NumberReading::kBeyondRange;
  *seconds = total;
  return NumberReading::kNumber;
}

std::string SecondsArgument(double seconds) {
  // A double in fixed notation needs at most 309 digits before the point and 767 after it.
  char text[1100];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

}  // namespace fxhost
