// A library file loaded into the process and the functions it exports: dlopen on Linux,
// LoadLibrary on Windows. The file named is loaded itself, never one found on a search path.
#pragma once

#include <string>

namespace fxhost {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // False, with *error giving the system's reason, when the file cannot be loaded.
  bool Open(const std::string& path, std::string* error);
  // Unloads the file; safe to repeat.
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The exported function of that name as the given function pointer type, or null.
  template <typename Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(FindFunction(name));
  }

 private:
  // Any function pointer may be cast to this type and back.
  using AnyFunction = void (*)();
  AnyFunction FindFunction(const char* name) const;

  void* handle_ = nullptr;
};

}  // namespace fxhost
