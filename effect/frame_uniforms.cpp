/*
 * Works out the blur decision, the optional pre-pass and the values for the composite program's
 * uniforms. ReadBlurControls comes first; its result is meant for both PlanPrepass and
 * ComputeCompositeUniforms, so that the two work from the same type, radius and on/off state.
 * ComputeCompositeUniforms then fills one zeroed struct through the Set functions, where the shape
 * step reads edges that the crop step wrote. CompositeUniformLayout pairs the field list with the
 * two sampler units.
 */
#include "effect/frame_uniforms.h"

#include <algorithm>
#include <cmath>

#include "effect/treatments.h"
#include "fx/clamp.h"
#include "fx/color.h"
#include "fx/param_reading.h"

namespace veilmark {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = kPi / 180.0f;
constexpr float kRadiusScale = 0.08f;
constexpr float kActiveAmount = 0.0005f;
constexpr float kFeatherScale = 0.25f;  // a feather of 1 is a quarter of the shorter side
constexpr float kFalloffScale = 0.5f;
constexpr float kGlowBase = 0.3f;
constexpr float kMinPixelCell = 2.0f;
constexpr float kMinCell = 8.0f;
constexpr float kCellRange = 152.0f;
constexpr float kMinCellPatternCell = 3.0f;
constexpr float kWideAspect = 1.7778f;
constexpr float kReferenceWidth = 1920.0f;
constexpr float kNeutralMix = 0.9995f;
constexpr float kNeutralTolerance = 0.0001f;

// A colour group: hue at its index, then saturation, brightness and alpha.
fx::Rgb GroupColor(const ParamView& params, std::int32_t hueIndex) {
  return fx::HsvToRgb({params.Value(hueIndex), fx::Clamp01(params.Value(hueIndex + 1)),
                       fx::Clamp01(params.Value(hueIndex + 2))});
}

float GroupAlpha(const ParamView& params, std::int32_t hueIndex) {
  return fx::Clamp01(params.Value(hueIndex + 3));
}

// A crop edge in pixels, snapped to the nearest whole pixel when asked.
float EdgePixels(float fraction, float side, bool snap) {
  const float pixels = fx::Clamp01(fraction) * side;
  return snap ? std::floor(pixels + 0.5f) : pixels;
}

// Scale of frames larger than 1080p, measured on the 16:9 width that fits the frame.
float ResolutionRatio(FrameSize size) {
  // May be below 1, about 0.67 for 1280 by 720; CellSize ignores such a ratio and PlanPrepass
  // raises it to 1, so small frames aren't scaled down.
  return std::min(kWideAspect * size.height, size.width) / kReferenceWidth;
}

float CellSize(const ParamView& params, FrameSize size, const BlurControls& blur) {
  const float scale = params.Value(params.at.blurScale);
  float cell = scale < 0.0f ? kMinCell : scale > 1.0f ? kMinCell + kCellRange : kMinCell + kCellRange * scale;
  const float ratio = ResolutionRatio(size);
  if (ratio > 1.0f) cell *= ratio;
  if (TreatmentOf(static_cast<BlurType>(blur.type)).cellFromRadius) {
    // Half the radius plus a quarter of the cell: radius 21 and cell 84 give 10.5 + 21 = 31.5.
    // Results up to 3 become 3.
    cell = 0.5f * blur.radius + 0.25f * cell;
    if (cell <= kMinCellPatternCell) cell = kMinCellPatternCell;
  }
  return cell;
}

// Reads fields that SetLook writes, so it must run after them. The neutral look is mix, brightness
// and saturation at 1 with tint alpha and grain at 0.
bool LookIsActive(const CompositeUniforms& u) {
  return u.mix < kNeutralMix || std::fabs(u.bri - 1.0f) > kNeutralTolerance ||
         std::fabs(u.sat - 1.0f) > kNeutralTolerance || u.tint[3] > kNeutralTolerance ||
         u.grain > kNeutralTolerance;
}

void SetCrop(const ParamView& params, FrameSize size, CompositeUniforms& u) {
  const ParamIndices& at = params.at;
  const bool snap = params.On(at.pixelExact);
  const float left = EdgePixels(params.Value(at.leftCrop), size.width, snap);
  const float right = EdgePixels(params.Value(at.rightCrop), size.width, snap);
  // The crop values count down from the top while the edges count up from the bottom: a top crop
  // of 0.1 on 1000 pixels gives 900.
  const float top = size.height - EdgePixels(params.Value(at.topCrop), size.height, snap);
  const float bottom = size.height - EdgePixels(params.Value(at.botCrop), size.height, snap);
  // Sorting keeps width and height non-negative when crops cross, which the corner radius in
  // SetShape depends on.
  u.edges = {std::min(left, right), std::max(left, right), std::min(top, bottom), std::max(top, bottom)};

  const float featherUnit = kFeatherScale * std::min(size.width, size.height);
  u.feather = {params.Value(at.leftFeather) * featherUnit, params.Value(at.rightFeather) * featherUnit,
               params.Value(at.botFeather) * featherUnit, params.Value(at.topFeather) * featherUnit};
  u.snap = snap ? 1 : 0;
  u.inv = params.On(at.invertMask) ? 1 : 0;
}

void SetShape(const ParamView& params, FrameSize size, CompositeUniforms& u) {
  const ParamIndices& at = params.at;
  u.shape = params.Option(at.shape);
  u.fit = params.Option(at.shapeFit) == IdOf(ShapeFit::kStretchToCrop) ? 1 : 0;
  SetShapeRotation(u, kPi * params.Value(at.rotation) / 180.0f);
  // Needs the edges from SetCrop; with them still zero the radius would be 0.
  u.round =
      std::min(u.edges[3] - u.edges[2], u.edges[1] - u.edges[0]) * (params.Value(at.cornerRound) * 0.5f);
  u.shapeFeather = params.Value(at.shapeFeather) * kFeatherScale * std::min(size.width, size.height);
}

void SetOutside(const ParamView& params, CompositeUniforms& u) {
  const fx::Rgb fill = GroupColor(params, params.at.fillColor);
  u.outside = params.Option(params.at.outside);
  u.fill = {fill.red, fill.green, fill.blue};
  u.fillA = params.Value(params.at.fillOpacity) * GroupAlpha(params, params.at.fillColor);
}

void SetTreatment(const ParamView& params, FrameSize size, const BlurControls& blur, CompositeUniforms& u) {
  const ParamIndices& at = params.at;
  const float falloff = params.Value(at.blurFalloff) * kFalloffScale * std::min(size.width, size.height);
  // An inactive treatment also reports no area, so an amount of 0.0003 with an area chosen reaches
  // the shader as off in both blurArea and hasBlur.
  u.blurArea = blur.active ? blur.area : IdOf(BlurArea::kNone);
  u.blurType = blur.type;
  // The radius starts at 1, so low amounts would give cells under 2 pixels without this floor.
  u.pixel = blur.radius > kMinPixelCell ? blur.radius : kMinPixelCell;
  u.prog = falloff;
  // An amount of 0.5 gives 0.8; at amount 0 the base alone remains.
  u.glow = blur.amount + kGlowBase;
  u.hasBlur = blur.active ? 1 : 0;
  u.blurCenter = {blur.centerX * size.width, blur.centerY * size.height};
  u.blurDir = {std::cos(blur.angle), std::sin(blur.angle)};
  u.blurRadius = blur.radius;
  u.focus = falloff;
  u.cell = CellSize(params, size, blur);
}

void SetLook(const ParamView& params, CompositeUniforms& u) {
  const ParamIndices& at = params.at;
  const fx::Rgb tint = GroupColor(params, at.blurTint);
  u.mix = fx::Clamp01(params.Value(at.blurMix));
  u.bri = 2.0f * fx::Clamp01(params.Value(at.blurBrightness));
  u.sat = 2.0f * fx::Clamp01(params.Value(at.blurSaturation));
  u.tint = {tint.red, tint.green, tint.blue, GroupAlpha(params, at.blurTint)};
  u.grain = fx::Clamp01(params.Value(at.blurGrain));
  u.adj = LookIsActive(u) ? 1 : 0;
}

}  // namespace

// Sets both fields together so they can't disagree: a quarter turn gives rot 1.571 and unturn
// about (0, -1).
void SetShapeRotation(CompositeUniforms& u, float radians) {
  u.rot = radians;
  u.unturn = {std::cos(-radians), std::sin(-radians)};
}

std::int32_t ParamView::Option(std::int32_t index) const { return fx::OptionIndex(Value(index)); }

bool ParamView::On(std::int32_t index) const { return fx::IsOn(Value(index)); }

BlurControls ReadBlurControls(const ParamView& params, FrameSize size) {
  BlurControls blur{};
  blur.area = params.Option(params.at.blurArea);
  blur.type = params.Option(params.at.blurType);
  blur.amount = params.Value(params.at.blurAmount);
  // Low amounts grow slowly: 0.25 gives 0.125, and with a longer side of 1920 a radius of 0.125 *
  // 0.08 * 1920 + 1 = 20.2.
  const float power = static_cast<float>(std::pow(static_cast<double>(blur.amount), 1.5));
  blur.radius = power * kRadiusScale * std::max(size.width, size.height) + 1.0f;
  blur.active = blur.area > IdOf(BlurArea::kNone) && blur.amount > kActiveAmount;
  // CellSize and PlanPrepass cast this value to BlurType for TreatmentOf without checking it, so
  // it has to lie in 0..kLastBlurType from here on.
  blur.type = std::clamp(blur.type, 0, kLastBlurType);
  blur.angle = params.Value(params.at.blurAngle) * kDegreesToRadians;
  blur.centerX = params.Value(params.at.blurCenterX);
  // The parameter counts from the top, the result from the bottom: 0.2 becomes 0.8.
  blur.centerY = 1.0f - params.Value(params.at.blurCenterY);
  blur.quality = params.Option(params.at.blurQuality);
  return blur;
}

std::optional<PrepassSettings> PlanPrepass(const BlurControls& blur, FrameSize size) {
  const Treatment& treatment = TreatmentOf(static_cast<BlurType>(blur.type));
  if (!blur.active || treatment.kernel == Kernel::kNone) return std::nullopt;
  // The radius is scaled for the kernel but stays at least 1 pixel: a radius of 1.2 with a
  // multiplier of 0.5 would be 0.6 and becomes 1.
  return PrepassSettings{treatment.kernel,
                         std::max(blur.radius * treatment.radiusMultiplier, 1.0f),
                         std::max(ResolutionRatio(size), 1.0f),
                         blur.angle,
                         blur.centerX,
                         blur.centerY,
                         blur.quality};
}

CompositeUniforms ComputeCompositeUniforms(const ParamView& params, FrameSize size,
                                           std::array<float, 2> maxUV, const BlurControls& blur,
                                           double blurPhase) {
  CompositeUniforms u{};
  u.maxUV = maxUV;
  u.res = {size.width, size.height};
  // SetCrop must precede SetShape, which reads the edges; the steps after these two don't depend
  // on each other.
  SetCrop(params, size, u);
  SetShape(params, size, u);
  SetOutside(params, u);
  SetTreatment(params, size, blur, u);
  u.blurPhase = static_cast<float>(blurPhase);
  SetLook(params, u);
  return u;
}

// The samplers take fixed texture units, so they're listed here and not among the per-frame
// fields.
fx::UniformLayout CompositeUniformLayout() {
  return fx::LayoutOf(kCompositeUniformFields, {{"uTex", kInputUnit}, {"uBlur", kBlurUnit}});
}

}  // namespace veilmark
