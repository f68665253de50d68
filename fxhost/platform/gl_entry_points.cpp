/*
 * Starts the OpenGL loader and turns its failure into a message; success leaves *error untouched.
 */
#include "fxhost/platform/gl_entry_points.h"

#include "gl/gl_loader.h"

namespace fxhost {

bool LoadGlEntryPoints(std::string* error) {
  if (StartGlLoader()) return true;
  *error = "the OpenGL entry points did not load (is Mesa's OpenGL driver installed?)";
  return false;
}

}  // namespace fxhost
