// Turns one frame's parameter values into the blur decision and the composite shader's
// uniforms. Pure computation; the frame code sets the result on the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "effect/blur_prepass.h"
#include "effect/param_indices.h"
#include "fx/uniform_table.h"

namespace veilmark {

// The parameter values of one instance, read by the indices its constructor stored.
struct ParamView {
  const std::vector<float>& values;
  const ParamIndices& at;

  float Value(std::int32_t index) const { return values[static_cast<std::size_t>(index)]; }
  std::int32_t Option(std::int32_t index) const;
  bool On(std::int32_t index) const;
};

// The frame size in pixels: the stored viewport with 0 counted as 1.
struct FrameSize {
  float width;
  float height;
};

struct BlurControls {
  std::int32_t area;  // a BlurArea id
  std::int32_t type;  // a BlurType id; beyond the last draws as the last, which needs no pre-pass
  float amount;
  float radius;          // base radius R in pixels
  bool active;           // the treatment is on this frame
  float angle;           // radians
  float centerX;         // 0..1 from the left
  float centerY;         // 0..1 from the bottom
  std::int32_t quality;  // a BlurQuality id
};

BlurControls ReadBlurControls(const ParamView& params, FrameSize size);

// The pre-pass this frame needs, or none: when the treatment is off or reads no pre-blurred
// picture.
std::optional<PrepassSettings> PlanPrepass(const BlurControls& blur, FrameSize size);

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

// blurPhase is the animation phase after this frame's advance.
CompositeUniforms ComputeCompositeUniforms(const ParamView& params, FrameSize size,
                                           std::array<float, 2> maxUV, const BlurControls& blur,
                                           double blurPhase);

// The crop shape's rotation in radians, with the cosine and sine the shader turns it back by.
void SetShapeRotation(CompositeUniforms& u, float radians);

// The composite program's uniforms, in the shader's order: the one list that the frame sets them
// by and that the tests check the shader against.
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
