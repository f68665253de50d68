#include "fxhost/platform/shared_library.h"

#include <windows.h>

#include <string>

#include "fxhost/platform/error_text_windows.h"

namespace fxhost {
namespace {

// LoadLibrary searches the program's folder and the system folders for a relative name; the
// full path means the file itself, and lets the file's own folder serve its dependencies.
std::string FullPath(const std::string& path) {
  const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::string full(length, '\0');
  const DWORD written = GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  full.resize(written < length ? written : 0);
  return full.empty() ? path : full;
}

}  // namespace

bool SharedLibrary::Open(const std::string& path, std::string* error) {
  Close();
  handle_ = LoadLibraryExA(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (handle_ != nullptr) return true;
  *error = path + ": " + WindowsErrorText(GetLastError());
  return false;
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

SharedLibrary::AnyFunction SharedLibrary::FindFunction(const char* name) const {
  return reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace fxhost
