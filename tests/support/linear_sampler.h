// Reads a picture the way GL reads a linearly filtered texture clamped at its edges, for
// reference values computed on the CPU.
#pragma once

#include "tests/support/gl_test.h"

namespace vmtest {

// (u, v) in texture coordinates, 0 to 1 over the picture, row 0 at the bottom.
Rgba SampleLinear(const Image& picture, float u, float v);

}  // namespace vmtest
