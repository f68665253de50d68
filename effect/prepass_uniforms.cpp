/*
 * Computes the 48-tap bokeh spirals, puts them into the blur-kernel layout, and writes the define
 * lines that specialise the pre-pass programs.
 */
#include "effect/prepass_uniforms.h"

#include <cmath>

#include "fx/shader_assembly.h"

namespace veilmark {

std::vector<std::array<float, 2>> BokehSpiral(bool hexagon) {
  constexpr int kTaps = 48;
  constexpr double kGoldenAngle = 2.39996323;
  constexpr double kSector = 1.04719755;  // 60 degrees
  constexpr double kHalfSector = 0.52359878;
  constexpr double kHexagonInradius = 0.8660254;
  std::vector<std::array<float, 2>> taps;
  for (int i = 0; i < kTaps; ++i) {
    const double fi = i + 0.5;
    const double a = fi * kGoldenAngle;
    // The square root spreads the taps evenly over the disc's area; the half step in fi keeps the
    // first one off the centre, at about 0.10.
    double r = std::sqrt(fi / kTaps);
    // Pulls the disc into a hexagon: the factor is 1 at a corner and 0.866 at the middle of a
    // side.
    if (hexagon) r = r * kHexagonInradius / std::cos(std::fmod(a, kSector) - kHalfSector);
    taps.push_back({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)});
  }
  return taps;
}

fx::UniformLayout KernelLayout() {
  return fx::LayoutOf(kKernelUniformFields, {{"uTex", 0}},
                      {{"uLensTaps", BokehSpiral(false)}, {"uHexTaps", BokehSpiral(true)}},
                      {"uLineTaps", "uBoxReach"});
}

std::string KernelDefinitions(Kernel kernel) { return fx::DefineLine("SEL_KERNEL", IdOf(kernel)); }

std::string DualFilterDefinitions(bool up) { return fx::DefineLine("SEL_UP", up ? 1 : 0); }

}  // namespace veilmark
