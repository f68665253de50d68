// Evaluates prelude functions on the GPU, once per input, by drawing one pixel per input into a
// float target and reading the results back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support/gl_test.h"

namespace vmtest {

// The three vec4 arguments of one evaluation.
struct EvalInput {
  std::array<float, 4> a{};
  std::array<float, 4> b{};
  std::array<float, 4> c{};
};

// `evaluateFunction` is GLSL text defining `vec4 evaluate(vec4 a, vec4 b, vec4 c)`, which may call
// any prelude function. Returns one result per input, or nothing (with a gtest failure) when the
// program does not build.
std::vector<Rgba> EvaluateOnGpu(const std::string& evaluateFunction, const std::vector<EvalInput>& inputs);

}  // namespace vmtest
