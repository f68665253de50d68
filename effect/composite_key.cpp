#include "effect/composite_key.h"

#include <cmath>
#include <tuple>

#include "fx/shader_assembly.h"

namespace veilmark {
namespace {

// The shader's own test for the rectangle's fast path.
constexpr float kUnrotated = 1e-5f;

bool Is(std::int32_t value, BlurArea area) { return value == IdOf(area); }

std::int32_t Flag(std::int32_t value) { return value == 1 ? 1 : 0; }

// Every pixel centre lies strictly inside (0, width) x (0, height), so a crop reaching those
// bounds with no feather covers each one fully on the rectangle's path: every side() is 1.
bool CropsNothing(const CompositeUniforms& u) {
  const bool unfeathered =
      u.feather[0] <= 0.0f && u.feather[1] <= 0.0f && u.feather[2] <= 0.0f && u.feather[3] <= 0.0f;
  return unfeathered && u.edges[0] <= 0.0f && u.edges[1] >= u.res[0] && u.edges[2] <= 0.0f &&
         u.edges[3] >= u.res[1];
}

MaskPath MaskPathOf(const CompositeUniforms& u) {
  const bool rectangle =
      u.shape == IdOf(Shape::kRectangle) && std::fabs(u.rot) < kUnrotated && u.round <= 0.0f;
  if (!rectangle) return MaskPath::kShape;
  return CropsNothing(u) ? MaskPath::kWholeFrame : MaskPath::kRectangle;
}

// The areas whose treatment can show. With the whole frame inside the crop only the inside shows
// (the mask is exactly 1), inverted only the outside (exactly 0); and a cut-out outside shows the
// fill alone, whatever was treated there.
std::int32_t VisibleArea(MaskPath mask, bool inverted, bool keepOutside, std::int32_t area) {
  const bool inside = Is(area, BlurArea::kInsideCrop) || Is(area, BlurArea::kEverywhere);
  const bool outside = Is(area, BlurArea::kOutsideCrop) || Is(area, BlurArea::kEverywhere);
  const bool insideShows = mask != MaskPath::kWholeFrame || !inverted;
  const bool outsideShows = (mask != MaskPath::kWholeFrame || inverted) && keepOutside;
  const bool in = inside && insideShows;
  const bool out = outside && outsideShows;
  if (in && out) return IdOf(BlurArea::kEverywhere);
  if (in) return IdOf(BlurArea::kInsideCrop);
  return IdOf(out ? BlurArea::kOutsideCrop : BlurArea::kNone);
}

std::int32_t TreatmentKey(std::int32_t type) {
  const bool listed = type >= 0 && type <= kLastBlurType;
  // Beyond the list the shader draws the pre-blurred picture as it is, as for "Gaussian".
  if (!listed || TreatmentOf(static_cast<BlurType>(type)).showsBlurAsIs) return IdOf(BlurType::kGaussian);
  return type;
}

}  // namespace

bool CompositeKey::operator==(const CompositeKey& other) const {
  const auto fields = [](const CompositeKey& k) {
    return std::tie(k.mask, k.shape, k.fit, k.snap, k.invert, k.area, k.hasBlur, k.treatment, k.look,
                    k.outside);
  };
  return fields(*this) == fields(other);
}

CompositeKey KeyOf(const CompositeUniforms& u) {
  CompositeKey key{};
  key.mask = MaskPathOf(u);
  if (key.mask == MaskPath::kShape) {
    key.shape = u.shape;
    key.fit = Flag(u.fit);
    key.snap = Flag(u.snap);
  }
  key.invert = Flag(u.inv);
  key.area = VisibleArea(key.mask, key.invert == 1, Flag(u.outside) == IdOf(Outside::kKeep), u.blurArea);
  const bool nothingTreated = Is(key.area, BlurArea::kNone);
  key.hasBlur = nothingTreated ? 0 : Flag(u.hasBlur);
  key.treatment = nothingTreated ? IdOf(BlurType::kGaussian) : TreatmentKey(u.blurType);
  key.look = key.hasBlur == 1 ? u.adj : 0;
  // With the whole frame inside and nothing inverted, no pixel shows the outside.
  const bool outsideHidden = key.mask == MaskPath::kWholeFrame && key.invert == 0;
  key.outside = outsideHidden ? IdOf(Outside::kCutOut) : Flag(u.outside);
  return key;
}

bool ShowsInputUnchanged(const CompositeKey& key) {
  return key.mask == MaskPath::kWholeFrame && key.invert == 0 && Is(key.area, BlurArea::kNone);
}

std::string Definitions(const CompositeKey& key) {
  std::string text;
  text += fx::DefineLine("SEL_MASK", IdOf(key.mask));
  text += fx::DefineLine("SEL_SHAPE", key.shape);
  text += fx::DefineLine("SEL_FIT", key.fit);
  text += fx::DefineLine("SEL_SNAP", key.snap);
  text += fx::DefineLine("SEL_INVERT", key.invert);
  text += fx::DefineLine("SEL_AREA", key.area);
  text += fx::DefineLine("SEL_HAS_BLUR", key.hasBlur);
  text += fx::DefineLine("SEL_TREATMENT", key.treatment);
  text += fx::DefineLine("SEL_LOOK", key.look);
  text += fx::DefineLine("SEL_OUTSIDE", key.outside);
  return text;
}

}  // namespace veilmark
