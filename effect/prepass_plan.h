// The sizing decisions of the blur pre-pass: how far the input is reduced before blurring,
// how deep the dual-filter pyramid goes, and how a pyramid level halves.
#pragma once

#include "effect/treatments.h"

namespace veilmark {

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
