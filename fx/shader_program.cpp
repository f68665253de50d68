/*
 * Builds a program stage by stage and keeps it only if every step succeeds; a failed build deletes
 * its GL objects and sets their names to zero. Compile and the Start/Finish pair share the same
 * steps: StartStage and StartLink issue work without asking for a result, while StageCompiled and
 * Linked ask and write the driver's log to the debug output. Between Start and Finish the object's
 * own members carry the build, so both must be called on the same object. Uniform locations are
 * cached for one link and dropped at the next link or on Release.
 */
#include "fx/shader_program.h"

#include <array>
#include <cstddef>

#include "fx/debug_output.h"

namespace fx {
namespace {

constexpr GLsizei kLinkLogCapacity = 1024;
// A program that does not link is no stage's fault: its diagnostic says so.
constexpr const char* kLinkErrorPrefix = "Program link error: ";

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

const char* StagePrefix(GLenum stage) {
  switch (stage) {
    case GL_VERTEX_SHADER: return "Vertex Shader error: ";
    case GL_GEOMETRY_SHADER: return "Geometry Shader error: ";
    default: return "Fragment Shader error: ";
  }
}

// The test seam's setting; a function's own static, so that a test build's hand-over while its
// library loads finds it made.
int& LinkPendingPolls() {
  static int polls = 0;
  return polls;
}

}  // namespace

// Negative counts become 0. Start copies the setting, so a change leaves links already started as
// they were.
void ReportLinksPendingFor(int polls) { LinkPendingPolls() = polls > 0 ? polls : 0; }

bool ShaderProgram::Compile(const char* vertexSource, const char* fragmentSource) {
  return Compile(vertexSource, nullptr, fragmentSource);
}

bool ShaderProgram::Compile(const char* vertexSource, const char* geometrySource,
                            const char* fragmentSource) {
  if (IsEmpty(vertexSource)) return false;
  // Without a fragment stage the program serves only to capture varyings, so these must be added
  // before the build.
  if (IsEmpty(fragmentSource) && feedbackVaryings_.empty()) return false;
  // The chain stops at the first failure: only that step's log is written, and nothing is linked
  // from a stage that did not compile.
  const bool built =
      CompileStage(GL_VERTEX_SHADER, vertexSource, vertexShader_) &&
      (IsEmpty(geometrySource) || CompileStage(GL_GEOMETRY_SHADER, geometrySource, geometryShader_)) &&
      (IsEmpty(fragmentSource) || CompileStage(GL_FRAGMENT_SHADER, fragmentSource, fragmentShader_)) &&
      Link();
  if (!built) Release();
  return built;
}

// Takes effect at the next link. Release keeps the names, so a rebuild captures the same varyings
// in the same order.
void ShaderProgram::AddFeedbackVarying(const std::string& name) { feedbackVaryings_.push_back(name); }

bool ShaderProgram::CompileStage(GLenum stage, const char* source, GLuint& shader) {
  shader = StartStage(stage, source);
  return StageCompiled(stage, shader);
}

GLuint ShaderProgram::StartStage(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

bool ShaderProgram::StageCompiled(GLenum stage, GLuint shader) {
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) return true;

  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length < 0) length = 0;
  // The extra character keeps the text terminated even when the reported length is 0; c_str()
  // below drops the padding.
  std::string log(static_cast<std::size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  DebugOutput(std::string(StagePrefix(stage)) + log.c_str());
  return false;
}

void ShaderProgram::StartLink() {
  uniformLocations_.clear();
  program_ = glCreateProgram();
  glAttachShader(program_, vertexShader_);
  if (geometryShader_ != 0) glAttachShader(program_, geometryShader_);
  if (fragmentShader_ != 0) glAttachShader(program_, fragmentShader_);
  // GL applies the varying names at link time, so they go in before glLinkProgram. The pointers
  // borrow from feedbackVaryings_, which must not change until the call returns.
  if (!feedbackVaryings_.empty()) {
    std::vector<const char*> names;
    names.reserve(feedbackVaryings_.size());
    for (const std::string& name : feedbackVaryings_) names.push_back(name.c_str());
    glTransformFeedbackVaryings(program_, static_cast<GLsizei>(names.size()), names.data(),
                                GL_INTERLEAVED_ATTRIBS);
  }
  glLinkProgram(program_);
}

bool ShaderProgram::Link() {
  StartLink();
  return Linked();
}

bool ShaderProgram::Linked() {
  GLint status = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return true;

  std::array<char, kLinkLogCapacity> log{};
  GLsizei written = 0;
  glGetProgramInfoLog(program_, kLinkLogCapacity - 1, &written, log.data());
  // GL writes at most 1022 characters and a terminator into the 1023 offered, so this index stays
  // inside the array.
  log[static_cast<std::size_t>(written)] = '\0';
  DebugOutput(kLinkErrorPrefix + std::string(log.data()));
  return false;
}

void ShaderProgram::Start(const char* vertexSource, const char* fragmentSource) {
  vertexShader_ = StartStage(GL_VERTEX_SHADER, vertexSource);
  fragmentShader_ = StartStage(GL_FRAGMENT_SHADER, fragmentSource);
  StartLink();
  pendingPolls_ = LinkPendingPolls();
}

bool ShaderProgram::LinkComplete(bool pollable) {
  // With a setting of 2, the first two polls answer false and the third goes on to the driver.
  if (pendingPolls_ > 0) {
    --pendingPolls_;
    return false;
  }
  if (!pollable) return true;
  // Starts as true so that a query GL rejects, which writes nothing, does not leave the caller
  // polling forever.
  GLint complete = GL_TRUE;
  glGetProgramiv(program_, GL_COMPLETION_STATUS_KHR, &complete);
  return complete == GL_TRUE;
}

bool ShaderProgram::Finish() {
  pendingPolls_ = 0;
  // The stages are asked before the link, so a compile error is reported as such and not as the
  // link failure it causes. Start makes no geometry stage, so none is asked about.
  const bool built = StageCompiled(GL_VERTEX_SHADER, vertexShader_) &&
                     StageCompiled(GL_FRAGMENT_SHADER, fragmentShader_) && Linked();
  if (!built) Release();
  return built;
}

void ShaderProgram::Release() {
  for (GLuint* shader : {&vertexShader_, &fragmentShader_, &geometryShader_}) {
    if (*shader != 0) glDeleteShader(*shader);
    *shader = 0;
  }
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
  uniformLocations_.clear();
  pendingPolls_ = 0;
}

// A location of -1 is cached too, so an absent name costs one lookup. GL ignores assignments to
// -1, which lets the setters below go without a check.
GLint ShaderProgram::GetUniformLocation(const char* name) {
  const auto cached = uniformLocations_.find(name);
  if (cached != uniformLocations_.end()) return cached->second;
  const GLint location = glGetUniformLocation(program_, name);
  uniformLocations_.emplace(name, location);
  return location;
}

void ShaderProgram::SetUniform1f(const char* name, float x) { glUniform1f(GetUniformLocation(name), x); }

void ShaderProgram::SetUniform2f(const char* name, float x, float y) {
  glUniform2f(GetUniformLocation(name), x, y);
}

void ShaderProgram::SetUniform3f(const char* name, float x, float y, float z) {
  glUniform3f(GetUniformLocation(name), x, y, z);
}

void ShaderProgram::SetUniform4f(const char* name, float x, float y, float z, float w) {
  glUniform4f(GetUniformLocation(name), x, y, z, w);
}

void ShaderProgram::SetUniform1i(const char* name, GLint i) { glUniform1i(GetUniformLocation(name), i); }

}  // namespace fx
