#include "tests/support/composite_uniforms.h"

#include <algorithm>
#include <cmath>

namespace vmtest {
namespace {

constexpr float kDefaultAmount = 0.3f;
constexpr float kDefaultFalloff = 0.3f;

}  // namespace

CompositeUniforms DefaultCompositeUniforms(int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float shorter = std::min(w, h);
  const float radius =
      static_cast<float>(std::pow(static_cast<double>(kDefaultAmount), 1.5)) * 0.08f * std::max(w, h) + 1.0f;

  CompositeUniforms u;
  u.res = {w, h};
  u.edges = {0.0f, w, 0.0f, h};
  u.pixel = radius > 2.0f ? radius : 2.0f;
  u.prog = kDefaultFalloff * 0.5f * shorter;
  u.glow = kDefaultAmount + 0.3f;
  u.bc = {0.5f * w, 0.5f * h};
  u.bR = radius;
  u.focus = u.prog;
  return u;
}

void SetCompositeUniforms(fx::ShaderProgram& program, const CompositeUniforms& u) {
  program.SetUniform1i("uTex", 0);
  program.SetUniform1i("uBlur", 1);
  program.SetUniform2f("uMaxUV", u.maxUV[0], u.maxUV[1]);
  program.SetUniform2f("uRes", u.res[0], u.res[1]);
  program.SetUniform4f("uEdges", u.edges[0], u.edges[1], u.edges[2], u.edges[3]);
  program.SetUniform4f("uFeather", u.feather[0], u.feather[1], u.feather[2], u.feather[3]);
  program.SetUniform1i("uSnap", u.snap);
  program.SetUniform1i("uInv", u.inv);
  program.SetUniform1i("uShape", u.shape);
  program.SetUniform1i("uFit", u.fit);
  program.SetUniform1f("uRot", u.rot);
  program.SetUniform1f("uRound", u.round);
  program.SetUniform1f("uShapeFeather", u.shapeFeather);
  program.SetUniform1i("uBlurArea", u.blurArea);
  program.SetUniform1i("uBlurType", u.blurType);
  program.SetUniform1i("uOutside", u.outside);
  program.SetUniform3f("uFill", u.fill[0], u.fill[1], u.fill[2]);
  program.SetUniform1f("uFillA", u.fillA);
  program.SetUniform1f("uPixel", u.pixel);
  program.SetUniform1f("uProg", u.prog);
  program.SetUniform1f("uGlow", u.glow);
  program.SetUniform1i("uHasBlur", u.hasBlur);
  program.SetUniform2f("uBC", u.bc[0], u.bc[1]);
  program.SetUniform1f("uBAng", u.bAng);
  program.SetUniform1f("uBR", u.bR);
  program.SetUniform1f("uFocus", u.focus);
  program.SetUniform1f("uCell", u.cell);
  program.SetUniform1f("uBT", u.bT);
  program.SetUniform1i("uAdj", u.adj);
  program.SetUniform1f("uMix", u.mix);
  program.SetUniform1f("uBri", u.bri);
  program.SetUniform1f("uSat", u.sat);
  program.SetUniform4f("uTint", u.tint[0], u.tint[1], u.tint[2], u.tint[3]);
  program.SetUniform1f("uGrain", u.grain);
}

}  // namespace vmtest
