/*
 * Asks the system for an error code's text and trims it so that it fits inside a longer message.
 */
#include "fxhost/platform/error_text_windows.h"

#include <cstddef>

namespace fxhost {

std::string WindowsErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "Windows error " + std::to_string(code);
  // The system allocated this buffer, so the text is copied out first; after a failed lookup the
  // pointer is still null, which LocalFree accepts.
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  for (std::size_t at = message.find("%1"); at != std::string::npos; at = message.find("%1", at))
    message.replace(at, 2, "the file");
  return message;
}

}  // namespace fxhost
