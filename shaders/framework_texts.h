// The texts every program of the framework is built on, held as text constants: the version line
// and the shared prelude that go in front of each fragment body, and the quad vertex shader.
#pragma once

namespace shaders {

// "#version 410 core" and a line break.
extern const char* const kVersionLine;
// Hashes, noise, colour conversions, signed-distance primitives and the shape library. It
// compares shapes with the SHAPE_* constants, which the assembly defines ahead of it.
extern const char* const kPrelude;
// The complete vertex shader of every program: passes the quad's corners and uv through.
extern const char* const kQuadVertexShader;

}  // namespace shaders
