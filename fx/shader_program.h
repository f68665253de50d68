// One GL program and the shader objects it was linked from, with uniforms set by name
// through a cache of locations. Release is explicit; the destructor makes no GL call.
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
  bool Link();

  GLuint vertexShader_ = 0;
  GLuint geometryShader_ = 0;
  GLuint fragmentShader_ = 0;
  GLuint program_ = 0;
  std::vector<std::string> feedbackVaryings_;
  std::unordered_map<std::string, GLint> uniformLocations_;
};

}  // namespace fx
