// Everything one frame needs, from the parameter values, the frame size, the part of the input
// texture its picture covers and the blur phase: the composite's uniforms, the key of the
// composite program it draws with, and the pre-pass it runs. One pure function, called once per
// frame (and by InitGL, for the programs the first frame draws with).
#pragma once

#include <array>
#include <optional>

#include "effect/composite_key.h"
#include "effect/composite_uniforms.h"
#include "effect/frame_settings.h"
#include "effect/param_view.h"
#include "effect/prepass_plan.h"

namespace veilmark {

struct FramePlan {
  CompositeUniforms composite;
  CompositeKey program;
  // None when the treatment is off, reads the sharp input only, or shows nowhere.
  std::optional<PrepassPlan> prepass;
};

// inputCoverage: picture size over allocated size of the input texture (maxU, maxV). blurPhase:
// the animation phase after this frame's advance.
FramePlan PlanFrame(const ParamView& params, FrameSize size, std::array<float, 2> inputCoverage,
                    double blurPhase);

}  // namespace veilmark
