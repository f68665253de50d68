// The GL entry points beyond OpenGL 1.1 for the host's own calls, loaded the way the plugin
// framework loads them.
#pragma once

#include <string>

namespace fxhost {

// Needs a context current. False, with *error set, when the entry points did not load.
bool LoadGlEntryPoints(std::string* error);

}  // namespace fxhost
