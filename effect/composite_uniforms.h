// The composite program's uniforms: their values as one plain struct, made from a frame's
// settings, and the one list of fields that the frame sets them by and that the tests check the
// shader against.
#pragma once

#include <array>
#include <cstdint>

#include "effect/frame_settings.h"
#include "fx/uniform_table.h"

namespace veilmark {

// The composite program's uniform values; kCompositeUniformFields below names them.
struct CompositeUniforms {
  std::array<float, 2> maxUV;
  std::array<float, 2> res;
  std::array<float, 4> edges;    // left, right, bottom, top
  std::array<float, 4> feather;  // left, right, bottom, top
  std::int32_t snap;
  std::int32_t inv;
  std::int32_t shape;
  std::int32_t fit;
  float rot;
  std::array<float, 2> unturn;  // cos and sin of -rot: the shape's frame turned back
  float round;
  float shapeFeather;
  std::int32_t blurArea;
  std::int32_t blurType;
  std::int32_t outside;
  std::array<float, 3> fill;
  float fillA;
  float pixel;
  float prog;
  float glow;
  std::int32_t hasBlur;
  std::array<float, 2> blurCenter;
  std::array<float, 2> blurDir;  // cos and sin of the treatment angle
  float blurRadius;
  float focus;
  float cell;
  float blurPhase;
  std::int32_t adj;
  float mix;
  float bri;
  float sat;
  std::array<float, 4> tint;
  float grain;
};

// inputCoverage: the part of the input texture its picture covers (maxU, maxV). blurPhase: the
// animation phase after this frame's advance.
CompositeUniforms CompositeUniformsOf(const FrameSettings& frame, std::array<float, 2> inputCoverage,
                                      double blurPhase);

// The crop shape's rotation in radians, with the cosine and sine the shader turns it back by.
void SetShapeRotation(CompositeUniforms& u, float radians);

// The composite program's uniforms, in the shader's order.
inline constexpr std::array<fx::UniformField<CompositeUniforms>, 33> kCompositeUniformFields = {{
    fx::Field<&CompositeUniforms::maxUV>("uMaxUV"),
    fx::Field<&CompositeUniforms::res>("uRes"),
    fx::Field<&CompositeUniforms::edges>("uEdges"),
    fx::Field<&CompositeUniforms::feather>("uFeather"),
    fx::Field<&CompositeUniforms::snap>("uSnap"),
    fx::Field<&CompositeUniforms::inv>("uInv"),
    fx::Field<&CompositeUniforms::shape>("uShape"),
    fx::Field<&CompositeUniforms::fit>("uFit"),
    fx::Field<&CompositeUniforms::rot>("uRot"),
    fx::Field<&CompositeUniforms::unturn>("uUnturn"),
    fx::Field<&CompositeUniforms::round>("uRound"),
    fx::Field<&CompositeUniforms::shapeFeather>("uShapeFeather"),
    fx::Field<&CompositeUniforms::blurArea>("uBlurArea"),
    fx::Field<&CompositeUniforms::blurType>("uBlurType"),
    fx::Field<&CompositeUniforms::outside>("uOutside"),
    fx::Field<&CompositeUniforms::fill>("uFill"),
    fx::Field<&CompositeUniforms::fillA>("uFillA"),
    fx::Field<&CompositeUniforms::pixel>("uPixel"),
    fx::Field<&CompositeUniforms::prog>("uProg"),
    fx::Field<&CompositeUniforms::glow>("uGlow"),
    fx::Field<&CompositeUniforms::hasBlur>("uHasBlur"),
    fx::Field<&CompositeUniforms::blurCenter>("uBC"),
    fx::Field<&CompositeUniforms::blurDir>("uBDir"),
    fx::Field<&CompositeUniforms::blurRadius>("uBR"),
    fx::Field<&CompositeUniforms::focus>("uFocus"),
    fx::Field<&CompositeUniforms::cell>("uCell"),
    fx::Field<&CompositeUniforms::blurPhase>("uBT"),
    fx::Field<&CompositeUniforms::adj>("uAdj"),
    fx::Field<&CompositeUniforms::mix>("uMix"),
    fx::Field<&CompositeUniforms::bri>("uBri"),
    fx::Field<&CompositeUniforms::sat>("uSat"),
    fx::Field<&CompositeUniforms::tint>("uTint"),
    fx::Field<&CompositeUniforms::grain>("uGrain"),
}};

// The input picture on unit 0, the pre-blurred picture (or the input again) on unit 1.
constexpr GLint kInputUnit = 0;
constexpr GLint kBlurUnit = 1;

fx::UniformLayout CompositeUniformLayout();

}  // namespace veilmark
