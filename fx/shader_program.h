// One GL program and the shader objects it was linked from, with uniforms set by name
// through a cache of locations. It is built in one call (Compile), or in two halves where the
// driver links on threads of its own: Start hands over the sources and links without asking how
// it went, LinkComplete polls without waiting, Finish asks. Release is explicit; the destructor
// makes no GL call.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gl/gl.h"

namespace fx {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Builds the program; call on an object that holds no GL objects.
  bool Compile(const char* vertexSource, const char* fragmentSource);
  bool Compile(const char* vertexSource, const char* geometrySource, const char* fragmentSource);
  void AddFeedbackVarying(const std::string& name);
  // Compiles both stages and links them, asking nothing: no call waits for the driver. Call on an
  // object that holds no GL objects.
  void Start(const char* vertexSource, const char* fragmentSource);
  // Whether the driver has finished the started link, without waiting for it. pollable: the
  // driver answers GL_COMPLETION_STATUS_KHR; without it the link counts as complete, the driver
  // having linked on the calling thread as far as anyone can ask.
  bool LinkComplete(bool pollable);
  // Whether the started build succeeded, waiting for the driver if it has not finished. A failure
  // writes the first failing stage's (or the link's) diagnostics as Compile does and leaves the
  // object empty.
  bool Finish();
  void Release();

  GLuint GetProgramID() const { return program_; }
  GLint GetUniformLocation(const char* name);

  // Locate the uniform in this program, assign it in whatever program is current.
  void SetUniform1f(const char* name, float x);
  void SetUniform2f(const char* name, float x, float y);
  void SetUniform3f(const char* name, float x, float y, float z);
  void SetUniform4f(const char* name, float x, float y, float z, float w);
  void SetUniform1i(const char* name, GLint i);

 private:
  bool CompileStage(GLenum stage, const char* source, GLuint& shader);
  static GLuint StartStage(GLenum stage, const char* source);
  static bool StageCompiled(GLenum stage, GLuint shader);
  bool Link();
  void StartLink();
  bool Linked();

  GLuint vertexShader_ = 0;
  GLuint geometryShader_ = 0;
  GLuint fragmentShader_ = 0;
  GLuint program_ = 0;
  std::vector<std::string> feedbackVaryings_;
  std::unordered_map<std::string, GLint> uniformLocations_;
  int pendingPolls_ = 0;  // polls a started link still reads as pending (the test seam's)
};

// A test seam, set by a test build of the plugin and by tests in its process: from the call on,
// every started link reads as pending for this many polls, as a driver that links on threads of
// its own reports it (the link itself is whatever the driver makes of it). 0, the default, reads
// each link as the driver reports it.
void ReportLinksPendingFor(int polls);

}  // namespace fx
