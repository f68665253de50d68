// The loader attempt on Windows and macOS: the generated glad loader, which opens the system's
// OpenGL library itself and asks the current context for each function.
#include "gl/gl_loader.h"

#include "gl/gl.h"
#include "gl/loaded_entry_points.h"

bool StartGlLoader() {
  // glad answers 0 when no context is current or the OpenGL library cannot be opened.
  return gladLoaderLoadGL() != 0 && PluginEntryPointsLoaded();
}
