// Builds a program from a fragment body: the version line, the effect's shader preamble and the
// shared prelude go in front of it, and it is paired with the quad vertex shader unless a vertex
// source is given. A specialised build also puts definitions (preprocessor constants that select
// the body's branches at compile time) in front of the prelude.
#pragma once

#include <string>

#include "fx/shader_program.h"

namespace fx {

// The host log line of a failed build.
inline constexpr const char* kShaderCompileFailed = "Olvanworks: shader compile failed";

// The constants every fragment source defines ahead of the prelude and the body: the effect's
// option ids, which the prelude's shape library and the bodies compare with. The effect hands
// them over once, while its library loads, before any program is built; afterwards they are only
// read.
void SetShaderPreamble(std::string preamble);

// One preprocessor constant as definitions hold it: "#define NAME value" and a line break.
std::string DefineLine(const std::string& name, int value);

// The complete fragment source. Compiler line numbers count the version line and the prelude
// before the body's first line, whatever was generated in between.
std::string AssembleFragment(const std::string& definitions, const char* fragmentBody);

// A failed build logs kShaderCompileFailed to the host.
bool CompileWithPrelude(ShaderProgram& program, const char* fragmentBody, const char* vertexSource = nullptr);

// A build with definitions, paired with the quad vertex shader. A failure writes the compiler's
// diagnostics to the debug output only; the caller decides what the host hears.
bool CompileSpecialised(ShaderProgram& program, const std::string& definitions, const char* fragmentBody);
// The same build started without waiting for the driver (ShaderProgram::Start); Finish tells how
// it went.
void StartSpecialised(ShaderProgram& program, const std::string& definitions, const char* fragmentBody);

}  // namespace fx
