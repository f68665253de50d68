// Which of the plugin's programs a frame draws with and links, told by their fragment sources:
// the composite or the blur-kernel body (any other is "other"), and the body's full program
// (no SEL_ definitions in front of the prelude) or a variant specialised by them.
#pragma once

#include <string>
#include <vector>

#include "gl/gl.h"

namespace vmtest {

// "composite full", "composite variant", "kernel full", "kernel variant" or "other".
std::string ProgramOrigin(GLuint program);

// Records, while it lives, the programs the screen quad draws with and the programs linked, by
// their origin.
// GLEW's entry points are swapped meanwhile; it must not overlap a GL call counter.
class ProgramRecorder {
 public:
  ProgramRecorder();
  ~ProgramRecorder();
  ProgramRecorder(const ProgramRecorder&) = delete;
  ProgramRecorder& operator=(const ProgramRecorder&) = delete;

  // Since the last Clear, in order, the composite and blur-kernel ones only.
  std::vector<std::string> Used() const;  // drawn with
  std::vector<std::string> Linked() const;
  void Clear();
};

}  // namespace vmtest
