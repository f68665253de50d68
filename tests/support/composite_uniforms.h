// Every uniform of the composite program in one plain struct, with the values a default frame
// sends, so that a test changes only what it is about.
#pragma once

#include <array>

#include "fx/shader_program.h"

namespace vmtest {

struct CompositeUniforms {
  std::array<float, 2> maxUV{1.0f, 1.0f};
  std::array<float, 2> res{1.0f, 1.0f};
  std::array<float, 4> edges{0.0f, 1.0f, 0.0f, 1.0f};  // left, right, bottom, top
  std::array<float, 4> feather{0.0f, 0.0f, 0.0f, 0.0f};
  int snap = 1;
  int inv = 0;
  int shape = 0;
  int fit = 1;
  float rot = 0.0f;
  float round = 0.0f;
  float shapeFeather = 0.0f;
  int blurArea = 0;
  int blurType = 0;
  int outside = 0;
  std::array<float, 3> fill{0.0f, 0.0f, 0.0f};
  float fillA = 0.0f;
  float pixel = 2.0f;
  float prog = 0.0f;
  float glow = 0.6f;
  int hasBlur = 0;
  std::array<float, 2> bc{0.5f, 0.5f};
  float bAng = 0.0f;
  float bR = 1.0f;
  float focus = 0.0f;
  float cell = 84.0f;
  float bT = 0.0f;
  int adj = 0;
  float mix = 1.0f;
  float bri = 1.0f;
  float sat = 1.0f;
  std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 0.0f};  // rgb, amount
  float grain = 0.0f;
};

// The uniforms of a frame of width x height with every parameter at its default: the whole frame
// cropped, nothing treated, the outside cut out to transparent black.
CompositeUniforms DefaultCompositeUniforms(int width, int height);

// Sets every uniform on the current program; the input goes to unit 0, the pre-blurred picture
// to unit 1.
void SetCompositeUniforms(fx::ShaderProgram& program, const CompositeUniforms& u);

}  // namespace vmtest
