// For each "Blur Type" option: the kernel that makes its pre-blurred picture and the factor
// on the base radius. Kernel 0 is the dual-filter pyramid, 1 to 8 the blur-kernel shader's
// uType; types without a kernel read the sharp input only.
#pragma once

#include <array>

namespace veilmark {

constexpr int kNoKernel = -1;
constexpr int kDualFilterKernel = 0;
constexpr int kSpinKernel = 5;
constexpr int kLastKernel = 8;
constexpr int kLastBlurType = 24;

struct BlurKernel {
  int code;
  float radiusMultiplier;
};

constexpr std::array<BlurKernel, kLastBlurType + 1> kBlurKernels = {{
    {0, 1.0f},          // Gaussian
    {1, 1.0f},          // Box
    {2, 1.0f},          // Lens Bokeh
    {3, 1.0f},          // Zoom
    {4, 1.0f},          // Motion
    {5, 1.0f},          // Spin
    {6, 1.0f},          // Frosted Glass
    {kNoKernel, 1.0f},  // Pixelate
    {kNoKernel, 1.0f},  // Hex Pixelate
    {0, 1.0f},          // Progressive
    {0, 1.0f},          // Glow
    {0, 1.0f},          // Tilt-Shift
    {0, 1.0f},          // Iris Focus
    {0, 0.3f},          // Chromatic
    {0, 1.0f},          // Soft Focus
    {0, 0.35f},         // Fluted Glass
    {0, 0.35f},         // Ripple Glass
    {0, 0.45f},         // Shower Glass
    {kNoKernel, 1.0f},  // Crystallize
    {kNoKernel, 1.0f},  // Tiles
    {4, 2.0f},          // Light Streak
    {7, 1.5f},          // Smear
    {0, 0.2f},          // Ghost
    {8, 1.0f},          // Hex Bokeh
    {kNoKernel, 1.0f},  // Triangle Pixelate
}};

}  // namespace veilmark
