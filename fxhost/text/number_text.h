// Numbers written on the command line and shown to the user, the same way in every locale
// (fxhost never leaves the C locale).
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace fxhost {

// True when the whole text is one number of the type (no sign '+', no spaces).
template <typename Number>
bool ParseNumberText(const std::string& text, Number* number) {
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, *number);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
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

}  // namespace fxhost
