/*
 * Classifies a GL program by searching its fragment shader's source, and logs the result when a
 * program is linked or a vertex array is bound while a program is current. ProgramRecorder points
 * GLEW's entries for these two calls at wrappers, which forward to the saved originals first and
 * then note the origin. The wrappers have no argument for a recorder, so the log and the originals
 * are globals and only one recorder can live at a time. GLEW must be initialised before, as its
 * pointers are saved as they stand.
 */
#include "tests/support/program_origins.h"

#include <gtest/gtest.h>

#include <array>

namespace vmtest {
namespace {

struct Recording {
  std::vector<std::string> used;
  std::vector<std::string> linked;
};

Recording* g_recording = nullptr;
PFNGLBINDVERTEXARRAYPROC g_bindVertexArray = nullptr;
PFNGLLINKPROGRAMPROC g_linkProgram = nullptr;

void Note(std::vector<std::string>& list, GLuint program) {
  const std::string origin = ProgramOrigin(program);
  if (origin != "other") list.push_back(origin);
}

// The screen quad binds its vertex array just before it draws: the program current then draws.
void GLAPIENTRY RecordingBindVertexArray(GLuint vertexArray) {
  g_bindVertexArray(vertexArray);
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  // Binding array 0 is an unbind and must not count as a draw.
  if (vertexArray != 0 && program != 0) Note(g_recording->used, static_cast<GLuint>(program));
}

void GLAPIENTRY RecordingLinkProgram(GLuint program) {
  g_linkProgram(program);
  // The shaders must still be attached here: without them the source is empty and the origin
  // "other".
  Note(g_recording->linked, program);
}

std::string FragmentSource(GLuint program) {
  std::array<GLuint, 4> shaders{};
  GLsizei count = 0;
  glGetAttachedShaders(program, static_cast<GLsizei>(shaders.size()), &count, shaders.data());
  for (GLsizei i = 0; i < count; ++i) {
    GLint type = 0;
    glGetShaderiv(shaders[static_cast<size_t>(i)], GL_SHADER_TYPE, &type);
    if (type != GL_FRAGMENT_SHADER) continue;
    GLint length = 0;
    glGetShaderiv(shaders[static_cast<size_t>(i)], GL_SHADER_SOURCE_LENGTH, &length);
    std::string source(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderSource(shaders[static_cast<size_t>(i)], length, nullptr, source.data());
    // GL's length includes the terminating null; going through c_str() drops it from the result.
    return source.c_str();
  }
  return "";
}

}  // namespace

std::string ProgramOrigin(GLuint program) {
  const std::string source = FragmentSource(program);
  // Names only the composite body and only the blur-kernel body declare.
  const char* body = source.find("uniform vec4 uEdges;") != std::string::npos   ? "composite"
                     : source.find("uniform float uSeed;") != std::string::npos ? "kernel"
                                                                                : nullptr;
  if (body == nullptr) return "other";
  // A variant's definitions stand in front of the prelude, which starts at its own line number.
  const bool specialised = source.find("#define SEL_") < source.find("#line 2\n");
  return std::string(body) + (specialised ? " variant" : " full");
}

ProgramRecorder::ProgramRecorder() {
  EXPECT_EQ(g_recording, nullptr) << "program recorders overlap";
  g_recording = new Recording;
  g_bindVertexArray = __glewBindVertexArray;
  g_linkProgram = __glewLinkProgram;
  __glewBindVertexArray = &RecordingBindVertexArray;
  __glewLinkProgram = &RecordingLinkProgram;
}

ProgramRecorder::~ProgramRecorder() {
  // The entries go back before the log is deleted, because the wrappers write through it.
  __glewBindVertexArray = g_bindVertexArray;
  __glewLinkProgram = g_linkProgram;
  delete g_recording;
  g_recording = nullptr;
}

std::vector<std::string> ProgramRecorder::Used() const { return g_recording->used; }
std::vector<std::string> ProgramRecorder::Linked() const { return g_recording->linked; }

void ProgramRecorder::Clear() {
  g_recording->used.clear();
  g_recording->linked.clear();
}

}  // namespace vmtest
