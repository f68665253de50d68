/*
 * Compiles one small program and makes an empty vertex array once, then reuses both for each draw,
 * so a draw costs little besides the copy itself. Create has to succeed before Draw, and Release
 * has to be called with the same context current, because destroying the object frees no GL
 * objects. A name of 0 marks an object that is not made.
 */
#include "bench/texture_copy.h"

#include <vector>

namespace vmbench {
namespace {

// One triangle that covers the viewport; positions and texture coordinates come from the
// vertex index, so no buffer is needed.
constexpr const char* kVertexSource = R"(#version 410 core
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(#version 410 core
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv);
}
)";

// Indices 0, 1 and 2 give the corners (0,0), (2,0) and (0,2), so the positions are (-1,-1), (3,-1)
// and (-1,3): the long side passes through (1,1), and the viewport shows texture coordinates 0 to
// 1.
constexpr int kTriangleVertices = 3;

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // One byte more than the reported length, so that an empty log still yields a terminated string.
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

GLuint CompileShader(GLenum kind, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  *error = "copy shader does not compile: " + ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool TextureCopy::Create(std::string* error) {
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexSource, error);
  if (vertex == 0) return false;
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentSource, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // An attached shader is only marked for deletion here and goes when the program does, so Release
  // need not track it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    *error = "copy program does not link";
    Release();
    return false;
  }
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
  glUseProgram(0);
  // A core profile does not draw without a vertex array bound, even when the shader reads no
  // attributes.
  glGenVertexArrays(1, &vertexArray_);
  return true;
}

void TextureCopy::Release() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (program_ != 0) glDeleteProgram(program_);
  vertexArray_ = 0;
  program_ = 0;
}

void TextureCopy::Draw(GLuint texture, GLuint framebuffer, int width, int height) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, kTriangleVertices);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace vmbench
