#include "effect/composite_key.h"

#include <cmath>

#include "fx/shader_assembly.h"

namespace veilmark {
namespace {

// The shader's own test for the rectangle's fast path.
constexpr float kUnrotated = 1e-5f;

int Flag(bool on) { return on ? 1 : 0; }

// Every pixel centre lies strictly inside (0, width) x (0, height), so a crop reaching those
// bounds with no feather covers each one fully on the rectangle's path: every side() is 1.
bool CropsNothing(const CropSettings& crop, FrameSize size) {
  const std::array<float, 4>& f = crop.feather;
  const std::array<float, 4>& e = crop.edges;
  const bool unfeathered = f[0] <= 0.0f && f[1] <= 0.0f && f[2] <= 0.0f && f[3] <= 0.0f;
  return unfeathered && e[0] <= 0.0f && e[1] >= size.width && e[2] <= 0.0f && e[3] >= size.height;
}

MaskPath MaskPathOf(const FrameSettings& frame) {
  const ShapeSettings& shape = frame.shape;
  const bool rectangle =
      shape.shape == IdOf(Shape::kRectangle) && std::fabs(shape.rotation) < kUnrotated && shape.round <= 0.0f;
  if (!rectangle) return MaskPath::kShape;
  return CropsNothing(frame.crop, frame.size) ? MaskPath::kWholeFrame : MaskPath::kRectangle;
}

// The areas whose treatment can show. With the whole frame inside the crop only the inside shows
// (the mask is exactly 1), inverted only the outside (exactly 0); and a cut-out outside shows the
// fill alone, whatever was treated there.
BlurArea VisibleArea(MaskPath mask, bool inverted, bool keepOutside, std::int32_t area) {
  const bool inside = area == IdOf(BlurArea::kInsideCrop) || area == IdOf(BlurArea::kEverywhere);
  const bool outside = area == IdOf(BlurArea::kOutsideCrop) || area == IdOf(BlurArea::kEverywhere);
  const bool insideShows = mask != MaskPath::kWholeFrame || !inverted;
  const bool outsideShows = (mask != MaskPath::kWholeFrame || inverted) && keepOutside;
  const bool in = inside && insideShows;
  const bool out = outside && outsideShows;
  if (in && out) return BlurArea::kEverywhere;
  if (in) return BlurArea::kInsideCrop;
  return out ? BlurArea::kOutsideCrop : BlurArea::kNone;
}

}  // namespace

CompositeKey KeyOf(const FrameSettings& frame) {
  const BlurControls& blur = frame.blur;
  CompositeKey key{};
  key.mask = MaskPathOf(frame);
  if (key.mask == MaskPath::kShape) {
    key.shape = frame.shape.shape;
    key.stretch = frame.shape.stretch;
    key.snap = frame.crop.snap;
  }
  key.invert = frame.crop.invert;
  const bool keepOutside = frame.outside.outside == IdOf(Outside::kKeep);
  key.area = blur.active ? VisibleArea(key.mask, key.invert, keepOutside, blur.area) : BlurArea::kNone;
  key.treated = key.area != BlurArea::kNone;
  key.treatment = key.treated && !TreatmentOf(blur.type).showsBlurAsIs ? blur.type : BlurType::kGaussian;
  key.look = key.treated && frame.look.active;
  // With the whole frame inside and nothing inverted, no pixel shows the outside.
  const bool outsideHidden = key.mask == MaskPath::kWholeFrame && !key.invert;
  key.outside = keepOutside && !outsideHidden ? Outside::kKeep : Outside::kCutOut;
  return key;
}

bool ShowsInputUnchanged(const CompositeKey& key) {
  return key.mask == MaskPath::kWholeFrame && !key.invert && key.area == BlurArea::kNone;
}

std::string Definitions(const CompositeKey& key) {
  std::string text;
  text += fx::DefineLine("SEL_MASK", IdOf(key.mask));
  text += fx::DefineLine("SEL_SHAPE", key.shape);
  text += fx::DefineLine("SEL_FIT", Flag(key.stretch));
  text += fx::DefineLine("SEL_SNAP", Flag(key.snap));
  text += fx::DefineLine("SEL_INVERT", Flag(key.invert));
  text += fx::DefineLine("SEL_AREA", IdOf(key.area));
  text += fx::DefineLine("SEL_HAS_BLUR", Flag(key.treated));
  text += fx::DefineLine("SEL_TREATMENT", IdOf(key.treatment));
  text += fx::DefineLine("SEL_LOOK", Flag(key.look));
  text += fx::DefineLine("SEL_OUTSIDE", IdOf(key.outside));
  return text;
}

}  // namespace veilmark
