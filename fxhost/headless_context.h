// The OpenGL context fxhost draws with, made without a visible window: EGL surfaceless on
// Linux, WGL on a hidden window on Windows. Both offer Create(major, minor, error), Release(),
// MakeCurrent() and IsCreated(); the rest of fxhost sees only this name.
#pragma once

#if defined(_WIN32)
#include "fxhost/wgl_context.h"
#else
#include "fxhost/egl_context.h"
#endif

namespace fxhost {

#if defined(_WIN32)
using HeadlessContext = WglContext;
#else
using HeadlessContext = EglContext;
#endif

}  // namespace fxhost
