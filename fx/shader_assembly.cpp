#include "fx/shader_assembly.h"

#include <utility>

#include "host/log.h"
#include "shaders/framework_texts.h"

namespace fx {
namespace {

// The prelude's first line is the second of the source, as if nothing stood between it and the
// version line.
constexpr const char* kPreludeLine = "#line 2\n";

// A function's own static, so that a hand-over from another file's static initialisation finds
// it made, whatever the order in which the files' statics are made.
std::string& Preamble() {
  static std::string preamble;
  return preamble;
}

}  // namespace

void SetShaderPreamble(std::string preamble) { Preamble() = std::move(preamble); }

std::string DefineLine(const std::string& name, int value) {
  return "#define " + name + " " + std::to_string(value) + "\n";
}

std::string AssembleFragment(const std::string& definitions, const char* fragmentBody) {
  return std::string(shaders::kVersionLine) + Preamble() + definitions + kPreludeLine + shaders::kPrelude +
         (fragmentBody != nullptr ? fragmentBody : "");
}

bool CompileWithPrelude(ShaderProgram& program, const char* fragmentBody, const char* vertexSource) {
  const std::string fragment = AssembleFragment("", fragmentBody);
  const char* vertex = vertexSource != nullptr ? vertexSource : shaders::kQuadVertexShader;
  const bool built = program.Compile(vertex, fragment.c_str());
  if (!built) LogMessage(kShaderCompileFailed);
  return built;
}

bool CompileSpecialised(ShaderProgram& program, const std::string& definitions, const char* fragmentBody) {
  return program.Compile(shaders::kQuadVertexShader, AssembleFragment(definitions, fragmentBody).c_str());
}

void StartSpecialised(ShaderProgram& program, const std::string& definitions, const char* fragmentBody) {
  program.Start(shaders::kQuadVertexShader, AssembleFragment(definitions, fragmentBody).c_str());
}

}  // namespace fx
