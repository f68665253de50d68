// The effect's option ids as GLSL constants: one "#define NAME id" line for every row of the
// tables the shaders compare with (treatments, kernels, shapes, areas, outsides, mask paths). The
// framework puts them in front of every shader it builds (fx::SetShaderPreamble).
#pragma once

#include <string>

namespace veilmark {

std::string OptionIdDefinitions();

}  // namespace veilmark
