/*
 * Sets up OpenGL without a window by asking EGL for Mesa's surfaceless display and making a
 * core-profile context current with no surface bound. Create goes from display to API to context
 * to current, and a failure after initialisation undoes the earlier steps through Release. Release
 * leaves the context to ReleaseContext, then terminates the display.
 */
#include "fxhost/platform/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <type_traits>

namespace fxhost {
namespace {

// eglGetError also resets the stored error, so this runs once per failure and before any clean-up
// makes further EGL calls.
std::string EglFailure(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(step) + " failed (EGL error " + code + ")";
}

// EGL's display and context are void pointers themselves, so the handles hold them as they are.
static_assert(std::is_same_v<EGLDisplay, void*> && std::is_same_v<EGLContext, void*>);

EGLDisplay SurfacelessDisplay() {
  const auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

bool HeadlessContext::Create(int major, int minor, std::string* error) {
  display_ = SurfacelessDisplay();
  if (display_ == EGL_NO_DISPLAY) {
    *error = "no EGL surfaceless display (is Mesa's EGL installed?)";
    return false;
  }
  if (eglInitialize(display_, nullptr, nullptr) != EGL_TRUE) {
    *error = EglFailure("eglInitialize");
    // Cleared so that a later Release does not terminate a display that was not initialised.
    display_ = EGL_NO_DISPLAY;
    return false;
  }
  // EGL starts each thread on OpenGL ES; without this the context would not be a desktop OpenGL
  // one.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    *error = EglFailure("eglBindAPI");
    Release();
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               major,
                               EGL_CONTEXT_MINOR_VERSION,
                               minor,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  // No config is chosen because MakeCurrent binds no surface that would have to match it.
  context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context_ == EGL_NO_CONTEXT) {
    *error = EglFailure("eglCreateContext");
    Release();
    return false;
  }
  if (!MakeCurrent()) {
    *error = EglFailure("eglMakeCurrent");
    Release();
    return false;
  }
  return true;
}

void HeadlessContext::Release() {
  if (display_ == EGL_NO_DISPLAY) return;
  ReleaseContext();
  eglTerminate(display_);
  display_ = EGL_NO_DISPLAY;
}

void HeadlessContext::ReleaseContext() {
  if (display_ == EGL_NO_DISPLAY) return;
  // eglDestroyContext only marks a context that is still current for deletion, so it is unbound
  // first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  context_ = EGL_NO_CONTEXT;
}

bool HeadlessContext::MakeCurrent() const {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace fxhost
