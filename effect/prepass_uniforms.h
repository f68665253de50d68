// The uniforms of the pre-pass programs, each struct with the one list of its fields that the
// passes set them by and the tests check the shaders against, and what else the programs are
// made of: their layouts and the definitions that specialise them. A program specialised for one
// kernel or one direction has no use for the selector uniform (uType, uUp); it is not set there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/treatments.h"
#include "fx/uniform_table.h"

namespace veilmark {

struct DownsampleUniforms {
  std::array<float, 2> maxUV;  // the far corner of the source's used area
  std::array<float, 2> texel;  // one source texel in its texture coordinates
  float span;                  // 0.5 for a reduction by 2, 1.0 by 4
};

inline constexpr std::array<fx::UniformField<DownsampleUniforms>, 3> kDownsampleUniformFields = {{
    fx::Field<&DownsampleUniforms::maxUV>("uMaxUV"),
    fx::Field<&DownsampleUniforms::texel>("uTexel"),
    fx::Field<&DownsampleUniforms::span>("uSpan"),
}};

struct DualFilterUniforms {
  std::array<float, 2> texel;  // one texel of the source level
  std::int32_t up;             // 0 down pass, 1 up pass
};

inline constexpr std::array<fx::UniformField<DualFilterUniforms>, 2> kDualFilterUniformFields = {{
    fx::Field<&DualFilterUniforms::texel>("uTexel"),
    fx::Field<&DualFilterUniforms::up>("uUp"),
}};

struct KernelUniforms {
  std::array<float, 2> res;  // the composition size in pixels
  std::int32_t type;         // a Kernel id
  float radius;              // composition pixels
  std::array<float, 2> dir;  // cos and sin of the motion and smear direction
  std::array<float, 2> center;
  float seed;
};

inline constexpr std::array<fx::UniformField<KernelUniforms>, 6> kKernelUniformFields = {{
    fx::Field<&KernelUniforms::res>("uRes"),
    fx::Field<&KernelUniforms::type>("uType"),
    fx::Field<&KernelUniforms::radius>("uR"),
    fx::Field<&KernelUniforms::dir>("uDir"),
    fx::Field<&KernelUniforms::center>("uCenter"),
    fx::Field<&KernelUniforms::seed>("uSeed"),
}};

// The blur-kernel shader's bokeh spirals at unit radius (its uLensTaps and uHexTaps).
std::vector<std::array<float, 2>> BokehSpiral(bool hexagon);

// The blur-kernel programs' layout: the fields, the source on unit 0, the spirals, and the loop
// bounds that keep their declared values.
fx::UniformLayout KernelLayout();

// The definitions that specialise the blur-kernel text for one kernel and the dual-filter text for
// one direction.
std::string KernelDefinitions(Kernel kernel);
std::string DualFilterDefinitions(bool up);

// Every pre-pass program reads its source on unit 0.
template <class Values, std::size_t N>
fx::UniformLayout PrepassLayoutOf(const std::array<fx::UniformField<Values>, N>& fields) {
  return fx::LayoutOf(fields, {{"uTex", 0}});
}

}  // namespace veilmark
