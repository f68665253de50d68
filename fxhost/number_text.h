// Numbers written on the command line, read the same way in every locale.
#pragma once

#include <charconv>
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

}  // namespace fxhost
