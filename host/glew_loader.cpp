#include "host/gl_loader.h"

#include <algorithm>
#include <initializer_list>

#include "fx/gl.h"

namespace {

// Every GLEW-loaded function the plugin calls, by concern.
bool EntryPointsLoaded() {
  const std::initializer_list<bool> loaded = {
      // shaders and programs
      glCreateShader != nullptr, glShaderSource != nullptr, glCompileShader != nullptr,
      glGetShaderiv != nullptr, glGetShaderInfoLog != nullptr, glDeleteShader != nullptr,
      glCreateProgram != nullptr, glAttachShader != nullptr, glTransformFeedbackVaryings != nullptr,
      glLinkProgram != nullptr, glGetProgramiv != nullptr, glGetProgramInfoLog != nullptr,
      glDeleteProgram != nullptr, glUseProgram != nullptr,
      // uniforms
      glGetUniformLocation != nullptr, glUniform1i != nullptr, glUniform1f != nullptr, glUniform2f != nullptr,
      glUniform3f != nullptr, glUniform4f != nullptr,
      // vertex arrays, buffers and vertex attributes
      glGenVertexArrays != nullptr, glBindVertexArray != nullptr, glDeleteVertexArrays != nullptr,
      glGenBuffers != nullptr, glBindBuffer != nullptr, glBufferData != nullptr, glDeleteBuffers != nullptr,
      glVertexAttribPointer != nullptr, glEnableVertexAttribArray != nullptr,
      // framebuffers and renderbuffers
      glGenFramebuffers != nullptr, glBindFramebuffer != nullptr, glFramebufferTexture2D != nullptr,
      glCheckFramebufferStatus != nullptr, glDeleteFramebuffers != nullptr, glBindRenderbuffer != nullptr,
      // texture units and samplers
      glActiveTexture != nullptr, glBindSampler != nullptr};
  return std::all_of(loaded.begin(), loaded.end(), [](bool entryLoaded) { return entryLoaded; });
}

}  // namespace

bool StartGlLoader() {
  // Core-profile contexts do not list the extensions GLEW looks for without this.
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result == GLEW_OK) return true;
  // On a context made with EGL, GLEW loads the entry points and then fails to find a GLX
  // display; what counts is whether the functions arrived.
  return result == GLEW_ERROR_NO_GLX_DISPLAY && EntryPointsLoaded();
}
