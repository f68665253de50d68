// The GLSL texts of the effect, held as text constants. Fragment bodies carry no version
// line: the shader assembly puts the version line and the shared prelude in front of them.
#pragma once

namespace shaders {

// "#version 410 core" and a line break.
extern const char* const kVersionLine;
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
