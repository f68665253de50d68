#include "fxhost/platform/shared_library.h"

#include <dlfcn.h>

namespace fxhost {
namespace {

// Under AddressSanitizer the file stays mapped after Close, so that leak reports made at exit
// can still name the library's functions.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKeepMapped = RTLD_NODELETE;
#else
constexpr int kKeepMapped = 0;
#endif

// dlopen searches the library path for a name without a slash; the name given means the file.
std::string AsFilePath(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

bool SharedLibrary::Open(const std::string& path, std::string* error) {
  Close();
  handle_ = dlopen(AsFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
  if (handle_ != nullptr) return true;
  const char* reason = dlerror();
  *error = reason != nullptr ? reason : path;
  return false;
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

SharedLibrary::AnyFunction SharedLibrary::FindFunction(const char* name) const {
  return reinterpret_cast<AnyFunction>(dlsym(handle_, name));
}

}  // namespace fxhost
