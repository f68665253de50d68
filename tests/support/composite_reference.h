// Float replicas of the GLSL built-ins that the composite tests compute expected values with,
// next to the prelude's own replicas. Hashes and noise come from the GPU itself: a C++ hash may
// land on the other side of a fract wrap.
#pragma once

#include "tests/support/prelude_reference.h"

namespace vmtest::ref {

using preluderef::Dot;
using preluderef::Length;
using preluderef::Rot2;
using preluderef::SdBox;
using preluderef::SdShape;
using preluderef::Vec2;

float Fract(float x);
float Mod(float x, float y);  // x - y * floor(x / y)
float Step(float edge, float x);
float Smoothstep(float e0, float e1, float x);
float Mix(float a, float b, float t);
float Clamp01(float x);

}  // namespace vmtest::ref
