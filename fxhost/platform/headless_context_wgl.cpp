#include "fxhost/platform/headless_context.h"

#include <windows.h>

// The WGL extension header uses the GL types, so the GL header comes first.
#include "gl/gl.h"
#include <GL/wglext.h>

namespace fxhost {
namespace {

constexpr const char* kWindowClassName = "fxhost OpenGL window";
constexpr BYTE kColourBits = 32;

std::string WglFailure(const char* step) {
  return std::string(step) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

// The window class lives as long as the process; registering it twice is harmless.
bool RegisterWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClassName;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A current legacy context is what wglGetProcAddress needs to hand out the extension function.
PFNWGLCREATECONTEXTATTRIBSARBPROC LookUpCreateContextAttribs(HDC deviceContext) {
  const HGLRC legacy = wglCreateContext(deviceContext);
  if (legacy == nullptr) return nullptr;
  PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
  if (wglMakeCurrent(deviceContext, legacy)) {
    // Through the generic function type, which any function pointer may be cast to and from.
    using AnyFunction = void (*)();
    createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<AnyFunction>(wglGetProcAddress("wglCreateContextAttribsARB")));
    wglMakeCurrent(nullptr, nullptr);
  }
  wglDeleteContext(legacy);
  return createContextAttribs;
}

// The hidden window and WGL's context as the handles hold them. The window class owns its
// device context (CS_OWNDC), so the window's device context is the same at every call.
HWND Window(void* display) { return static_cast<HWND>(display); }
HDC DeviceContext(void* display) { return GetDC(Window(display)); }
HGLRC Context(void* context) { return static_cast<HGLRC>(context); }

// A hidden window whose device context has a pixel format for OpenGL; null, with *error set,
// when it cannot be had.
HWND CreateWindowWithFormat(std::string* error) {
  if (!RegisterWindowClass()) {
    *error = WglFailure("RegisterClass");
    return nullptr;
  }
  // Never shown: the host draws into framebuffers of its own.
  const HWND window = CreateWindowExA(0, kWindowClassName, "fxhost", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) {
    *error = WglFailure("CreateWindow");
    return nullptr;
  }
  const HDC deviceContext = GetDC(window);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = kColourBits;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(deviceContext, &format);
  if (chosen == 0 || !SetPixelFormat(deviceContext, chosen, &format)) {
    *error = WglFailure("SetPixelFormat");
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

// A core-profile context of the given version on the device context; null, with *error set,
// when it cannot be had.
HGLRC CreateCoreContext(HDC deviceContext, int major, int minor, std::string* error) {
  const PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = LookUpCreateContextAttribs(deviceContext);
  if (createContextAttribs == nullptr) {
    *error = "no wglCreateContextAttribsARB (is an OpenGL driver installed?)";
    return nullptr;
  }
  const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                            major,
                            WGL_CONTEXT_MINOR_VERSION_ARB,
                            minor,
                            WGL_CONTEXT_PROFILE_MASK_ARB,
                            WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                            0};
  const HGLRC context = createContextAttribs(deviceContext, nullptr, attributes);
  if (context == nullptr) *error = WglFailure("wglCreateContextAttribsARB");
  return context;
}

}  // namespace

bool HeadlessContext::Create(int major, int minor, std::string* error) {
  display_ = CreateWindowWithFormat(error);
  if (display_ == nullptr) return false;
  context_ = CreateCoreContext(DeviceContext(display_), major, minor, error);
  if (context_ != nullptr && MakeCurrent()) return true;
  if (context_ != nullptr) *error = WglFailure("wglMakeCurrent");
  Release();
  return false;
}

void HeadlessContext::Release() {
  ReleaseContext();
  if (display_ != nullptr) DestroyWindow(Window(display_));
  display_ = nullptr;
}

void HeadlessContext::ReleaseContext() {
  if (context_ == nullptr) return;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(Context(context_));
  context_ = nullptr;
}

bool HeadlessContext::MakeCurrent() const {
  return wglMakeCurrent(DeviceContext(display_), Context(context_)) != FALSE;
}

}  // namespace fxhost
