// Shader diagnostics: the debugger output where the platform has one, and standard output.
#pragma once

#include <string>

namespace fx {

void DebugOutput(const std::string& line);

}  // namespace fx
