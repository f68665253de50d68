/*
 * Turns raw parameter values into the quantities a frame is drawn with: fractions become pixels,
 * degrees become radians, and colour groups become RGB with a separate alpha. ReadFrameSettings
 * calls one reader per group and keeps no state between calls. The groups are independent except
 * that the shape needs the finished crop edges for its corner radius. Within the blur group the
 * cell size comes last, because it builds on the type, radius and resolution scale.
 */
#include "effect/frame_settings.h"

#include <algorithm>
#include <cmath>

#include "effect/option_lists.h"
#include "fx/clamp.h"

namespace veilmark {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = kPi / 180.0f;
// A share of the frame's longer side: amount 1 on a 1920 by 1080 frame gives 0.08 * 1920 + 1, a
// radius of 154.6 pixels.
constexpr float kRadiusScale = 0.08f;
constexpr float kActiveAmount = 0.0005f;
constexpr float kFeatherScale = 0.25f;  // a feather of 1 is a quarter of the shorter side
constexpr float kFalloffScale = 0.5f;
constexpr float kMinCell = 8.0f;
constexpr float kCellRange = 152.0f;
constexpr float kMinCellPatternCell = 3.0f;
constexpr float kWideAspect = 1.7778f;
constexpr float kReferenceWidth = 1920.0f;
constexpr float kNeutralMix = 0.9995f;
constexpr float kNeutralTolerance = 0.0001f;

float ShorterSide(FrameSize size) { return std::min(size.width, size.height); }

// A colour group: hue at its index, then saturation, brightness and alpha.
color::Rgb GroupColor(const ParamView& params, std::int32_t hueIndex) {
  return color::HsvToRgb({params.Value(hueIndex), fx::Clamp01(params.Value(hueIndex + 1)),
                          fx::Clamp01(params.Value(hueIndex + 2))});
}

float GroupAlpha(const ParamView& params, std::int32_t hueIndex) {
  return fx::Clamp01(params.Value(hueIndex + 3));
}

// A crop edge in pixels, snapped to the nearest whole pixel when asked.
float EdgePixels(float fraction, float side, bool snap) {
  // Clamping first keeps the edge inside the frame; with snapping, 0.25 of 1079 is 269.75 and
  // becomes 270.
  const float pixels = fx::Clamp01(fraction) * side;
  return snap ? std::floor(pixels + 0.5f) : pixels;
}

CropSettings ReadCrop(const ParamView& params, FrameSize size) {
  const ParamIndices& at = params.at;
  CropSettings crop{};
  crop.snap = params.On(at.pixelExact);
  crop.invert = params.On(at.invertMask);
  const float left = EdgePixels(params.Value(at.leftCrop), size.width, crop.snap);
  const float right = EdgePixels(params.Value(at.rightCrop), size.width, crop.snap);
  // Measured from the top; y runs up.
  const float top = size.height - EdgePixels(params.Value(at.topCrop), size.height, crop.snap);
  // The bottom crop is also a distance from the top: 0.9 of a 1000 pixel height puts the edge at y
  // = 100.
  const float bottom = size.height - EdgePixels(params.Value(at.botCrop), size.height, crop.snap);
  // Sorted, so crossed crops still give a rectangle of non-negative size: left 0.7 and right 0.3
  // of 1000 pixels become 300 and 700.
  crop.edges = {std::min(left, right), std::max(left, right), std::min(top, bottom), std::max(top, bottom)};
  const float featherUnit = kFeatherScale * ShorterSide(size);
  crop.feather = {params.Value(at.leftFeather) * featherUnit, params.Value(at.rightFeather) * featherUnit,
                  params.Value(at.botFeather) * featherUnit, params.Value(at.topFeather) * featherUnit};
  return crop;
}

ShapeSettings ReadShape(const ParamView& params, FrameSize size, const CropSettings& crop) {
  const ParamIndices& at = params.at;
  const std::array<float, 4>& e = crop.edges;
  ShapeSettings shape{};
  shape.shape = params.Option(at.shape);
  shape.stretch = params.Option(at.shapeFit) == IdOf(ShapeFit::kStretchToCrop);
  shape.rotation = kPi * params.Value(at.rotation) / 180.0f;
  // Full rounding is half the crop's shorter side, so a 400 by 200 crop with cornerRound 1 gets a
  // radius of 100.
  shape.round = std::min(e[3] - e[2], e[1] - e[0]) * (params.Value(at.cornerRound) * 0.5f);
  shape.feather = params.Value(at.shapeFeather) * kFeatherScale * ShorterSide(size);
  return shape;
}

// Reads blur.type, blur.radius and blur.resolutionScale, so ReadBlur must have set them before the
// call.
float CellSize(const ParamView& params, const BlurControls& blur) {
  const float scale = params.Value(params.at.blurScale);
  float cell = scale < 0.0f ? kMinCell : scale > 1.0f ? kMinCell + kCellRange : kMinCell + kCellRange * scale;
  cell *= blur.resolutionScale;
  if (TreatmentOf(blur.type).cellRule == CellRule::kScaleAndRadius) {
    // Here the radius counts too, and small results are raised to 3: radius 1 with cell 8 gives
    // 0.5 + 2 = 2.5, so 3.
    cell = 0.5f * blur.radius + 0.25f * cell;
    if (cell <= kMinCellPatternCell) cell = kMinCellPatternCell;
  }
  return cell;
}

BlurControls ReadBlur(const ParamView& params, FrameSize size) {
  const ParamIndices& at = params.at;
  BlurControls blur{};
  blur.area = params.Option(at.blurArea);
  // Clamped before the cast, so TreatmentOf is given only types from 0 to kLastBlurType.
  blur.type = static_cast<BlurType>(std::clamp(params.Option(at.blurType), 0, kLastBlurType));
  blur.amount = params.Value(at.blurAmount);
  // The exponent makes low amounts gentler: 0.25 becomes 0.125.
  const float power = static_cast<float>(std::pow(static_cast<double>(blur.amount), 1.5));
  blur.radius = power * kRadiusScale * std::max(size.width, size.height) + 1.0f;
  blur.active = blur.area > IdOf(BlurArea::kNone) && blur.amount > kActiveAmount;
  blur.angle = params.Value(at.blurAngle) * kDegreesToRadians;
  blur.direction = {std::cos(blur.angle), std::sin(blur.angle)};
  blur.center = {params.Value(at.blurCenterX), 1.0f - params.Value(at.blurCenterY)};
  blur.quality = params.Option(at.blurQuality);
  // Taking the smaller width keeps a very wide frame from counting as large: 3840 by 1080 gives
  // about 1, 3840 by 2160 gives 2.
  blur.resolutionScale = std::max(std::min(kWideAspect * size.height, size.width) / kReferenceWidth, 1.0f);
  blur.falloff = params.Value(at.blurFalloff) * kFalloffScale * ShorterSide(size);
  blur.cell = CellSize(params, blur);
  return blur;
}

OutsideSettings ReadOutside(const ParamView& params) {
  const ParamIndices& at = params.at;
  return {params.Option(at.outside), GroupColor(params, at.fillColor),
          params.Value(at.fillOpacity) * GroupAlpha(params, at.fillColor)};
}

LookSettings ReadLook(const ParamView& params) {
  const ParamIndices& at = params.at;
  const color::Rgb tint = GroupColor(params, at.blurTint);
  LookSettings look{};
  look.mix = fx::Clamp01(params.Value(at.blurMix));
  // The control's middle, 0.5, is the neutral factor 1.
  look.brightness = 2.0f * fx::Clamp01(params.Value(at.blurBrightness));
  look.saturation = 2.0f * fx::Clamp01(params.Value(at.blurSaturation));
  look.tint = {tint.red, tint.green, tint.blue, GroupAlpha(params, at.blurTint)};
  look.grain = fx::Clamp01(params.Value(at.blurGrain));
  // A tint colour alone doesn't make the look active; its alpha must rise above the tolerance.
  look.active = look.mix < kNeutralMix || std::fabs(look.brightness - 1.0f) > kNeutralTolerance ||
                std::fabs(look.saturation - 1.0f) > kNeutralTolerance || look.tint[3] > kNeutralTolerance ||
                look.grain > kNeutralTolerance;
  return look;
}

}  // namespace

FrameSettings ReadFrameSettings(const ParamView& params, FrameSize size) {
  FrameSettings frame{};
  frame.size = size;
  frame.crop = ReadCrop(params, size);
  frame.shape = ReadShape(params, size, frame.crop);
  frame.blur = ReadBlur(params, size);
  frame.outside = ReadOutside(params);
  frame.look = ReadLook(params);
  return frame;
}

}  // namespace veilmark
