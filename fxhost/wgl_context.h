// A headless OpenGL context on Windows: a hidden window's device context, core profile through
// wglCreateContextAttribsARB, made current on the calling thread. The same operations as
// EglContext; release is explicit and the destructor makes no call.
#pragma once

#include <windows.h>

#include <string>

namespace fxhost {

class WglContext {
 public:
  WglContext() = default;
  WglContext(const WglContext&) = delete;
  WglContext& operator=(const WglContext&) = delete;

  // Creates the context at the given core version and makes it current. On failure it
  // releases what it made and describes the failure in *error.
  bool Create(int major, int minor, std::string* error);
  // Destroys the context and its hidden window.
  void Release();
  bool MakeCurrent() const;
  bool IsCreated() const { return context_ != nullptr; }

 private:
  bool CreateWindowAndFormat(std::string* error);
  bool CreateCoreContext(int major, int minor, std::string* error);

  HWND window_ = nullptr;
  HDC deviceContext_ = nullptr;
  HGLRC context_ = nullptr;
};

}  // namespace fxhost
