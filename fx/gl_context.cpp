/*
 * Tells GL contexts apart by the handles the platform's query functions return. Remember chooses
 * the functions and keeps their answers; IsCurrent asks again and compares.
 */
#include "fx/gl_context.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <OpenGL/OpenGL.h>
#else
#include <dlfcn.h>
#endif

namespace fx {
namespace {

#if defined(_WIN32)
void* WglContext() { return wglGetCurrentContext(); }
#elif defined(__APPLE__)
void* CglContext() { return CGLGetCurrentContext(); }
#else
// A host that made its context with EGL or GLX has that library loaded.
template <typename Query>
Query LookUp(const char* name) {
  // Searches the libraries already loaded in the process. A function not found gives null, and
  // Current then leaves its handle null.
  return reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, name));
}
#endif

}  // namespace

void GlContextIdentity::Remember() {
#if defined(_WIN32)
  queries_ = {&WglContext, nullptr};
#elif defined(__APPLE__)
  queries_ = {&CglContext, nullptr};
#else
  queries_ = {LookUp<ContextQuery>("eglGetCurrentContext"), LookUp<ContextQuery>("glXGetCurrentContext")};
#endif
  // Current reads queries_, so this must come after they are set.
  remembered_ = Current();
}

bool GlContextIdentity::IsCurrent() const { return Current() == remembered_; }

GlContextIdentity::Handles GlContextIdentity::Current() const {
  Handles handles{};
  for (std::size_t i = 0; i < queries_.size(); ++i) {
    if (queries_[i] != nullptr) handles[i] = queries_[i]();
  }
  return handles;
}

}  // namespace fx
