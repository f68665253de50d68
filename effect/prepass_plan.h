// The blur pre-pass a frame needs, decided from its settings: which kernel blurs, how far the
// input is reduced before blurring, how deep the dual-filter pyramid goes or what the one
// blur-kernel pass reaches. Pure computation; the pre-pass only carries the plan out.
#pragma once

#include <optional>

#include "effect/frame_settings.h"
#include "effect/prepass_uniforms.h"
#include "effect/treatments.h"

namespace veilmark {

struct PrepassPlan {
  Kernel kernel;              // never kNone
  int reduction;              // the input is reduced by 2, 4, 8 or 16 before blurring
  int pyramidLevels;          // the dual filter: its down passes, 1 to 7
  KernelUniforms kernelPass;  // any other kernel: its one pass over the reduced picture
};

// The pre-pass of the blur, or none when the treatment is off or reads no pre-blurred picture.
std::optional<PrepassPlan> PlanPrepass(const BlurControls& blur, FrameSize size);

struct Reduction {
  int factor;    // 2, 4, 8 or 16
  float radius;  // the radius to blur with, capped for the pyramid
};

// quality: a BlurQuality id. width: the frame width in pixels.
Reduction PlanReduction(Kernel kernel, float radius, float width, float resolutionScale, int quality);

// Number of dual-filter down passes (1 to 7) for a radius blurred at the given reduction.
int PyramidLevelCount(float radius, int factor);

// The side of the next pyramid level.
int HalfLevelSide(int side);

}  // namespace veilmark
