/*
 * Copies a frame's settings into the plain struct of shader values, group by group, turning flags
 * into 0 or 1 and the blur centre into pixels. A group that is switched off still has its values
 * copied; its flag tells it apart.
 */
#include "effect/composite_uniforms.h"

#include <cmath>

#include "effect/option_lists.h"

namespace veilmark {
namespace {

constexpr float kGlowBase = 0.3f;
constexpr float kMinPixelCell = 2.0f;

std::int32_t Flag(bool on) { return on ? 1 : 0; }

void SetCrop(const CropSettings& crop, CompositeUniforms& u) {
  u.edges = crop.edges;
  u.feather = crop.feather;
  u.snap = Flag(crop.snap);
  u.inv = Flag(crop.invert);
}

void SetShape(const ShapeSettings& shape, CompositeUniforms& u) {
  u.shape = shape.shape;
  u.fit = Flag(shape.stretch);
  SetShapeRotation(u, shape.rotation);
  u.round = shape.round;
  u.shapeFeather = shape.feather;
}

void SetOutside(const OutsideSettings& outside, CompositeUniforms& u) {
  u.outside = outside.outside;
  u.fill = {outside.fill.red, outside.fill.green, outside.fill.blue};
  u.fillA = outside.fillAlpha;
}

void SetTreatment(const BlurControls& blur, FrameSize size, CompositeUniforms& u) {
  // An inactive blur is marked twice, by the area here and by hasBlur below, and the two have to
  // agree.
  u.blurArea = blur.active ? blur.area : IdOf(BlurArea::kNone);
  u.blurType = IdOf(blur.type);
  // At least 2: a radius of 1.5 gives 2 and one of 5 stays 5, while blurRadius below keeps the
  // unclamped value.
  u.pixel = blur.radius > kMinPixelCell ? blur.radius : kMinPixelCell;
  u.prog = blur.falloff;
  u.glow = blur.amount + kGlowBase;
  u.hasBlur = Flag(blur.active);
  // The centre arrives as a fraction of the frame: 0.25 across 1920 pixels becomes 480.
  u.blurCenter = {blur.center[0] * size.width, blur.center[1] * size.height};
  u.blurDir = blur.direction;
  u.blurRadius = blur.radius;
  u.focus = blur.falloff;
  u.cell = blur.cell;
}

void SetLook(const LookSettings& look, CompositeUniforms& u) {
  u.adj = Flag(look.active);
  u.mix = look.mix;
  u.bri = look.brightness;
  u.sat = look.saturation;
  u.tint = look.tint;
  u.grain = look.grain;
}

}  // namespace

CompositeUniforms CompositeUniformsOf(const FrameSettings& frame, std::array<float, 2> inputCoverage,
                                      double blurPhase) {
  CompositeUniforms u{};
  u.maxUV = inputCoverage;
  u.res = {frame.size.width, frame.size.height};
  SetCrop(frame.crop, u);
  SetShape(frame.shape, u);
  SetOutside(frame.outside, u);
  SetTreatment(frame.blur, frame.size, u);
  u.blurPhase = static_cast<float>(blurPhase);
  SetLook(frame.look, u);
  return u;
}

// Sets the angle and its cosine and sine together, since changing one alone would leave them
// describing different turns. A quarter turn stores (0, -1), up to rounding.
void SetShapeRotation(CompositeUniforms& u, float radians) {
  u.rot = radians;
  u.unturn = {std::cos(-radians), std::sin(-radians)};
}

fx::UniformLayout CompositeUniformLayout() {
  // The samplers hold texture units rather than frame values, so they are given to the layout and
  // have no entry in the field list.
  return fx::LayoutOf(kCompositeUniformFields, {{"uTex", kInputUnit}, {"uBlur", kBlurUnit}});
}

}  // namespace veilmark
