/*
 * Writes each line to standard output, flushed at once, and on Windows to the debugger first.
 */
#include "fx/debug_output.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fx {

void DebugOutput(const std::string& line) {
#if defined(_WIN32)
  OutputDebugStringA(line.c_str());
  OutputDebugStringA("\n");
#endif
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace fx
