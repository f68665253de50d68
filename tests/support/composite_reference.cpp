/*
 * Scalar float arithmetic matching GLSL's definitions, with Smoothstep relying on Clamp01 to hold
 * its result between 0 and 1.
 */
#include "tests/support/composite_reference.h"

#include <algorithm>
#include <cmath>

namespace vmtest::ref {

float Fract(float x) { return x - std::floor(x); }

// Flooring gives the result the sign of y: Mod(-1, 3) is 2.
float Mod(float x, float y) { return x - y * std::floor(x / y); }

float Step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }

float Smoothstep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

float Clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

}  // namespace vmtest::ref
