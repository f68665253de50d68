// The OpenGL context fxhost draws with, made without a visible window and current on the
// calling thread: EGL on Mesa's surfaceless platform on Linux (headless_context_egl.cpp), WGL on
// a hidden window on Windows (headless_context_wgl.cpp).
#pragma once

#include <string>

namespace fxhost {

class HeadlessContext {
 public:
  HeadlessContext() = default;
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  // Creates the context at the given core version and makes it current. On failure it
  // releases what it made and describes the failure in *error.
  bool Create(int major, int minor, std::string* error);
  // Destroys the context and what it was made on: EGL's display, which ends every context on
  // it, or the hidden window.
  void Release();
  // Destroys the context only, leaving EGL's display to the process's other contexts; for one
  // of several render threads. Call it on the thread that has the context current.
  void ReleaseContext();
  bool MakeCurrent() const;
  bool IsCreated() const { return context_ != nullptr; }

 private:
  // The system's handles, typed by each platform's file; null when absent.
  void* display_ = nullptr;  // EGL's display, or WGL's hidden window
  void* context_ = nullptr;
};

}  // namespace fxhost
