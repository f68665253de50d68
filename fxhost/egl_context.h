// A headless OpenGL context: EGL on Mesa's surfaceless platform, core profile, no surface,
// made current on the calling thread. Release is explicit; the destructor makes no EGL call.
#pragma once

#include <EGL/egl.h>

#include <string>

namespace fxhost {

class EglContext {
 public:
  EglContext() = default;
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Creates the context at the given core version and makes it current. On failure it
  // releases what it made and describes the failure in *error.
  bool Create(int major, int minor, std::string* error);
  // Destroys the context and terminates the display, which ends every context on it.
  void Release();
  // Destroys the context only, leaving the display to the process's other contexts; for one
  // of several render threads. Call it on the thread that has the context current.
  void ReleaseContext();
  bool MakeCurrent() const;
  bool IsCreated() const { return context_ != EGL_NO_CONTEXT; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace fxhost
