/*
 * Runs the parameter values of a freshly constructed effect through the effect's own frame
 * planning, at time 0.0 or whatever its last argument means there, and keeps the composite part of
 * the plan.
 */
#include "tests/support/composite_uniforms.h"

#include "effect/frame_plan.h"

namespace vmtest {

std::vector<float> ParameterValues(Veilmark4& effect) {
  std::vector<float> values;
  for (FFUInt32 i = 0; i < effect.ParamCount(); ++i) values.push_back(effect.GetFloatParameter(i));
  return values;
}

CompositeUniforms DefaultCompositeUniforms(int width, int height) {
  Veilmark4 defaults;
  const std::vector<float> values = ParameterValues(defaults);
  const veilmark::FrameSize size{static_cast<float>(width), static_cast<float>(height)};
  return veilmark::PlanFrame({values, defaults.Indices()}, size, {1.0f, 1.0f}, 0.0).composite;
}

}  // namespace vmtest
