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
inline std::string NumberText(float value, int digits = 6) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
  return text;
}

}  // namespace fxhost
