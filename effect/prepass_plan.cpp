/*
 * Turns a frame's blur settings into the pre-pass to run. The treatment's row gives the kernel and
 * scales the radius, and radius, frame width and quality decide the reduction. From that comes
 * either a pyramid depth or the uniforms of one kernel pass. Nothing is kept between calls.
 */
#include "effect/prepass_plan.h"

#include <algorithm>
#include <cmath>

#include "effect/option_lists.h"

namespace veilmark {
namespace {

constexpr int kMaxKernelDoublings = 3;
constexpr float kMinReducedWidth = 64.0f;
constexpr float kPyramidRadiusPerLevel = 1.5f;
constexpr int kMaxPyramidLevels = 7;
constexpr float kSmallPyramidRadius = 384.0f;
constexpr float kLargePyramidRadius = 768.0f;
constexpr float kSmallRadiusPerScale = 24.0f;
constexpr float kKernelSeed = 0.0f;

// Radius per reduced pixel above which a single kernel pass reduces further.
float KernelThreshold(int quality) {
  if (quality == IdOf(BlurQuality::kFast)) return 6.0f;
  if (quality == IdOf(BlurQuality::kHigh)) return 24.0f;
  return 12.0f;
}

// Doubles the factor while the reduced radius is over the threshold and the next size stays at
// least 64 wide. Radius 60, width 1920, balanced: 30 and 15 exceed 12, 7.5 does not, so the factor
// is 8.
Reduction PlanKernelReduction(float radius, float width, int quality) {
  const float threshold = KernelThreshold(quality);
  int factor = 2;
  for (int i = 0; i < kMaxKernelDoublings; ++i) {
    const float f = static_cast<float>(factor);
    if (!(radius / f > threshold && width / (2.0f * f) >= kMinReducedWidth)) break;
    factor *= 2;
  }
  return {factor, radius};
}

Reduction PlanPyramidReduction(float radius, float width, float resolutionScale, int quality) {
  Reduction plan = radius < kSmallRadiusPerScale * resolutionScale
                       ? Reduction{2, std::min(radius, kSmallPyramidRadius)}
                       : Reduction{4, std::min(radius, kLargePyramidRadius)};
  if (quality == IdOf(BlurQuality::kFast) && 0.125f * width >= kMinReducedWidth) plan.factor *= 2;
  // A radius up to 384 goes back to factor 2; a larger one stays at 4. Both caps then need the
  // same depth: 384 / 2 / 1.5 and 768 / 4 / 1.5 are 128, which is seven levels.
  if (quality == IdOf(BlurQuality::kHigh) && plan.radius <= kSmallPyramidRadius) plan.factor = 2;
  return plan;
}

}  // namespace

std::optional<PrepassPlan> PlanPrepass(const BlurControls& blur, FrameSize size) {
  const Treatment& treatment = TreatmentOf(blur.type);
  if (!blur.active || treatment.kernel == Kernel::kNone) return std::nullopt;
  const float radius = std::max(blur.radius * treatment.radiusFactor, 1.0f);
  const Reduction reduction =
      PlanReduction(treatment.kernel, radius, size.width, blur.resolutionScale, blur.quality);
  PrepassPlan plan{treatment.kernel, reduction.factor, 0, {}};
  if (treatment.kernel == Kernel::kDualFilter) {
    plan.pyramidLevels = PyramidLevelCount(reduction.radius, reduction.factor);
  } else {
    // Size and radius stay in full-frame pixels, whatever the reduction. For Spin the scale of 0.5
    // turns a radius of 40 into 20.
    plan.kernelPass = {{size.width, size.height},
                       IdOf(treatment.kernel),
                       reduction.radius * treatment.kernelScale,
                       blur.direction,
                       blur.center,
                       kKernelSeed};
  }
  return plan;
}

Reduction PlanReduction(Kernel kernel, float radius, float width, float resolutionScale, int quality) {
  if (kernel == Kernel::kDualFilter) return PlanPyramidReduction(radius, width, resolutionScale, quality);
  return PlanKernelReduction(radius, width, quality);
}

// Each level doubles the reach: radius 96 at factor 4 gives 96 / 4 / 1.5 = 16, so 4 levels.
int PyramidLevelCount(float radius, int factor) {
  const float q = radius / static_cast<float>(factor) / kPyramidRadiusPerLevel;
  if (q < 1.0f) return 1;
  const float levels = std::ceil(std::log2(q));
  if (levels < 1.0f) return 1;
  if (levels > static_cast<float>(kMaxPyramidLevels)) return kMaxPyramidLevels;
  return static_cast<int>(levels);
}

// Halves rounding down, 5 to 2, but stops at 1, where plain division would give 0.
int HalfLevelSide(int side) { return side <= 3 ? 1 : side / 2; }

}  // namespace veilmark
