/*
 * Answers whether the OpenGL loader has filled in every function pointer listed here. The names
 * are variables that the loader sets, so the check means something only after the loader has run.
 * Both forms of StartGlLoader use it: with glad after each load that succeeded, with GLEW only
 * when it reports that it found no GLX display.
 */
#include "gl/loaded_entry_points.h"

#include <algorithm>
#include <initializer_list>

#include "gl/gl.h"

// Every loader-provided function the plugin calls, by concern.
bool PluginEntryPointsLoaded() {
  // Keep the list in step with the calls: a function that is used but not listed could be null
  // while this still answers true, and calling it would crash. The pointers are read afresh on
  // each call. Functions of OpenGL 1.1 do not belong here, because GLEW has them linked directly
  // instead of loading them.
  const std::initializer_list<bool> loaded = {
      // shaders and programs
      glCreateShader != nullptr, glShaderSource != nullptr, glCompileShader != nullptr,
      glGetShaderiv != nullptr, glGetShaderInfoLog != nullptr, glDeleteShader != nullptr,
      glCreateProgram != nullptr, glAttachShader != nullptr, glTransformFeedbackVaryings != nullptr,
      glLinkProgram != nullptr, glGetProgramiv != nullptr, glGetProgramInfoLog != nullptr,
      glDeleteProgram != nullptr, glUseProgram != nullptr,
      // extensions, and timer queries
      glGetStringi != nullptr, glGenQueries != nullptr, glDeleteQueries != nullptr, glBeginQuery != nullptr,
      glEndQuery != nullptr, glGetQueryiv != nullptr, glGetQueryObjectiv != nullptr,
      glGetQueryObjectui64v != nullptr,
      // uniforms
      glGetUniformLocation != nullptr, glUniform1i != nullptr, glUniform1f != nullptr, glUniform2f != nullptr,
      glUniform3f != nullptr, glUniform4f != nullptr, glUniform2fv != nullptr,
      // vertex arrays, buffers and vertex attributes
      glGenVertexArrays != nullptr, glBindVertexArray != nullptr, glDeleteVertexArrays != nullptr,
      glGenBuffers != nullptr, glBindBuffer != nullptr, glBufferData != nullptr, glDeleteBuffers != nullptr,
      glVertexAttribPointer != nullptr, glEnableVertexAttribArray != nullptr,
      // framebuffers and renderbuffers
      glGenFramebuffers != nullptr, glBindFramebuffer != nullptr, glFramebufferTexture2D != nullptr,
      glCheckFramebufferStatus != nullptr, glDeleteFramebuffers != nullptr, glBindRenderbuffer != nullptr,
      glBlitFramebuffer != nullptr, glGetFramebufferAttachmentParameteriv != nullptr,
      // texture units and samplers
      glActiveTexture != nullptr, glBindSampler != nullptr,
      // per-draw-buffer blending and colour mask
      glEnablei != nullptr, glDisablei != nullptr, glIsEnabledi != nullptr, glColorMaski != nullptr,
      glGetBooleani_v != nullptr};
  // One null is enough for false, and the answer does not say which. A pointer that is set shows
  // that the loader got an address, not that the context's version supports the function.
  return std::all_of(loaded.begin(), loaded.end(), [](bool entryLoaded) { return entryLoaded; });
}
