#include "fx/shader_assembly.h"

#include "host/log.h"
#include "shaders/shaders.h"

namespace fx {
namespace {

// The prelude's first line is the second of the source, as if nothing stood between it and the
// version line.
constexpr const char* kPreludeLine = "#line 2\n";

}  // namespace

std::string DefineLine(const std::string& name, int value) {
  return "#define " + name + " " + std::to_string(value) + "\n";
}

std::string AssembleFragment(const std::string& definitions, const char* fragmentBody) {
  return std::string(shaders::kVersionLine) + shaders::OptionIdDefinitions() + definitions + kPreludeLine +
         shaders::kPrelude + (fragmentBody != nullptr ? fragmentBody : "");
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

}  // namespace fx
