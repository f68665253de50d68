// Builds a program from a fragment body: the version line and the shared prelude go in
// front of it, and it is paired with the quad vertex shader unless a vertex source is given.
#pragma once

#include "fx/shader_program.h"

namespace fx {

// A failed build logs "Olvanworks: shader compile failed" to the host.
bool CompileWithPrelude(ShaderProgram& program, const char* fragmentBody, const char* vertexSource = nullptr);

}  // namespace fx
