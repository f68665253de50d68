// The GLSL texts of the effect, held as text constants. Fragment bodies carry no version
// line: the shader assembly puts the version line and the shared prelude in front of them.
#pragma once

#include <string>

namespace shaders {

// "#version 410 core" and a line break.
extern const char* const kVersionLine;
// The option numbering of the effect as preprocessor constants, one "#define NAME id" line each:
// TREATMENT_*, KERNEL_*, SHAPE_*, AREA_*, OUTSIDE_* and MASK_*. The prelude and the bodies compare
// with these names only.
std::string OptionIdDefinitions();
// Hashes, noise, colour conversions, signed-distance primitives and the shape library.
extern const char* const kPrelude;
// The complete vertex shader of every program: passes the quad's corners and uv through.
extern const char* const kQuadVertexShader;

// Fragment bodies.
extern const char* const kCompositeFragment;
extern const char* const kBlurKernelFragment;
extern const char* const kDownsampleFragment;
extern const char* const kDualFilterFragment;

}  // namespace shaders
