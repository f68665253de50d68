/*
 * Makes a hidden window, gives its device context a pixel format and creates a core-profile
 * context that is current on the calling thread. Create runs the steps in that order because each
 * needs the handles of the one before. A failure at any step goes through Release, which copes
 * with a partly built object. A short-lived legacy context serves only to look up the function
 * that creates the real one.
 */
#include "fxhost/wgl_context.h"

// The WGL extension header uses the GL types, so the GL header comes first.
#include "gl/gl.h"
#include <GL/wglext.h>

namespace fxhost {
namespace {

constexpr const char* kWindowClassName = "fxhost OpenGL window";
constexpr BYTE kColourBits = 32;

// Reads the thread's last error, so call it straight after the failed step, before another Windows
// call can replace the number.
std::string WglFailure(const char* step) {
  return std::string(step) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

// The window class lives as long as the process; registering it twice is harmless.
bool RegisterWindowClass() {
  WNDCLASSA windowClass{};
  // The window keeps a device context of its own, so the one fetched with GetDC stays usable,
  // pixel format included, for as long as the window lives.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClassName;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A current legacy context is what wglGetProcAddress needs to hand out the extension function.
PFNWGLCREATECONTEXTATTRIBSARBPROC LookUpCreateContextAttribs(HDC deviceContext) {
  // Works only once the device context has a pixel format, which is why CreateWindowAndFormat runs
  // first.
  const HGLRC legacy = wglCreateContext(deviceContext);
  if (legacy == nullptr) return nullptr;
  PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
  if (wglMakeCurrent(deviceContext, legacy)) {
    // Through the generic function type, which any function pointer may be cast to and from.
    using AnyFunction = void (*)();
    createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<AnyFunction>(wglGetProcAddress("wglCreateContextAttribsARB")));
    // Leaves the calling thread with no current context, even if it had another one before the
    // lookup.
    wglMakeCurrent(nullptr, nullptr);
  }
  wglDeleteContext(legacy);
  return createContextAttribs;
}

}  // namespace

bool WglContext::Create(int major, int minor, std::string* error) {
  if (CreateWindowAndFormat(error) && CreateCoreContext(major, minor, error)) return true;
  // The message in *error is already complete, so the calls in here cannot change the error number
  // it reports.
  Release();
  return false;
}

bool WglContext::CreateWindowAndFormat(std::string* error) {
  if (!RegisterWindowClass()) {
    *error = WglFailure("RegisterClass");
    return false;
  }
  // Never shown: the host draws into framebuffers of its own.
  window_ = CreateWindowExA(0, kWindowClassName, "fxhost", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  if (window_ == nullptr) {
    *error = WglFailure("CreateWindow");
    return false;
  }
  deviceContext_ = GetDC(window_);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = kColourBits;
  format.iLayerType = PFD_MAIN_PLANE;
  // Picks the nearest format the device offers, not necessarily the one described; 0 means it
  // found none.
  const int chosen = ChoosePixelFormat(deviceContext_, &format);
  if (chosen == 0 || !SetPixelFormat(deviceContext_, chosen, &format)) {
    *error = WglFailure("SetPixelFormat");
    return false;
  }
  return true;
}

bool WglContext::CreateCoreContext(int major, int minor, std::string* error) {
  const PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = LookUpCreateContextAttribs(deviceContext_);
  if (createContextAttribs == nullptr) {
    *error = "no wglCreateContextAttribsARB (is an OpenGL driver installed?)";
    return false;
  }
  // Pairs of name and value, ended by a single 0; a new attribute goes before that 0.
  const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                            major,
                            WGL_CONTEXT_MINOR_VERSION_ARB,
                            minor,
                            WGL_CONTEXT_PROFILE_MASK_ARB,
                            WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                            0};
  // The null argument means that the context shares no objects with another one.
  context_ = createContextAttribs(deviceContext_, nullptr, attributes);
  if (context_ == nullptr) {
    *error = WglFailure("wglCreateContextAttribsARB");
    return false;
  }
  // Creating a context does not make it current, and OpenGL calls need one that is.
  if (!MakeCurrent()) {
    *error = WglFailure("wglMakeCurrent");
    return false;
  }
  return true;
}

// Undoes creation in reverse: context, device context, window. Each handle is cleared, so a second
// call does nothing and Create can run again. Call it on the thread that ran Create, since Windows
// lets a window be destroyed only by the thread that made it.
void WglContext::Release() {
  if (context_ != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
    context_ = nullptr;
  }
  // Needs the window handle, so it comes before DestroyWindow.
  if (deviceContext_ != nullptr) ReleaseDC(window_, deviceContext_);
  deviceContext_ = nullptr;
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
}

// Acts on the calling thread only, and fails while the context is current on another thread.
bool WglContext::MakeCurrent() const { return wglMakeCurrent(deviceContext_, context_) != FALSE; }

}  // namespace fxhost
