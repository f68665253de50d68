// The loader attempt on Linux: GLEW.
#include "gl/gl_loader.h"

#include "gl/gl.h"
#include "gl/loaded_entry_points.h"

bool StartGlLoader() {
  // Core-profile contexts do not list the extensions GLEW looks for without this.
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result == GLEW_OK) return true;
  // On a context made with EGL, GLEW loads the entry points and then fails to find a GLX
  // display; what counts is whether the functions arrived.
  return result == GLEW_ERROR_NO_GLX_DISPLAY && PluginEntryPointsLoaded();
}
