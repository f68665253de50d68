// The composite program's uniforms as the effect computes them, starting from a default frame,
// so that a test changes only what it is about.
#pragma once

#include <vector>

#include "effect/composite_uniforms.h"
#include "effect/veilmark4.h"

namespace vmtest {

using veilmark::CompositeUniforms;

// Every parameter value of the instance, by index.
std::vector<float> ParameterValues(Veilmark4& effect);

// The uniforms of a frame of width x height with every parameter at its default: the whole frame
// cropped, nothing treated, the outside cut out to transparent black.
CompositeUniforms DefaultCompositeUniforms(int width, int height);

}  // namespace vmtest
