// GL's error flags outlive the call that raised them; a test that checks for "no error" clears
// what earlier tests left first.
#pragma once

#include "gl/gl.h"

namespace vmtest {

inline void ClearGlErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace vmtest
