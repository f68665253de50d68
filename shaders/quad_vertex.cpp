/*
 * Holds the version line and the vertex stage whose uv output feeds the fragment bodies.
 */
#include "shaders/framework_texts.h"

namespace shaders {

// The line break ends the directive, so text appended next starts on its own line.
const char* const kVersionLine = "#version 410 core\n";

// Has its own version line, so kVersionLine must not precede it.
const char* const kQuadVertexShader = R"glsl(#version 410 core
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 uv;
void main() {
  gl_Position = vPosition;
  uv = vUV;
})glsl";

}  // namespace shaders
