#include "fx/shader_assembly.h"

#include <string>

#include "host/log.h"
#include "shaders/shaders.h"

namespace fx {

bool CompileWithPrelude(ShaderProgram& program, const char* fragmentBody, const char* vertexSource) {
  const std::string fragment =
      std::string(shaders::kVersionLine) + shaders::kPrelude + (fragmentBody != nullptr ? fragmentBody : "");
  const char* vertex = vertexSource != nullptr ? vertexSource : shaders::kQuadVertexShader;
  const bool built = program.Compile(vertex, fragment.c_str());
  if (!built) LogMessage("Olvanworks: shader compile failed");
  return built;
}

}  // namespace fx
