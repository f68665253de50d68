// The blur-kernel pass computed on the CPU, tap by tap. Frosted glass follows the GPU's hash
// closely but not bit for bit: compare it with a tolerance.
#pragma once

#include <vector>

#include "tests/support/gl_test.h"

namespace vmtest {

struct BlurKernelSettings {
  int type = 1;
  float radius = 0.0f;                   // composition pixels
  float angle = 0.0f;                    // radians
  float centerX = 0.5f, centerY = 0.5f;  // fraction of the composition
  float resX = 1.0f, resY = 1.0f;        // composition size
  float seed = 0.0f;                     // frosted glass
};

struct KernelTap {
  float u, v;    // where the tap reads
  float weight;  // its fixed weight; bokeh taps weigh by brightness instead
  bool bokeh;
};

// The taps of the kernel for the output pixel at texture coordinate (u, v).
std::vector<KernelTap> BlurKernelTaps(const BlurKernelSettings& settings, float u, float v);

// 1 for black up to 7 for a tap whose brightest channel is 1.
float BokehWeight(const Rgba& colour);

// The kernel's output at (u, v) over a linearly filtered picture.
Rgba ReferenceBlurKernel(const Image& picture, const BlurKernelSettings& settings, float u, float v);

}  // namespace vmtest
