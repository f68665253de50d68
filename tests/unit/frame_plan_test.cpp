/*
 * Checks PlanFrame against values worked out by hand: the uniforms of the composite, and whether a
 * blur pre-pass is planned, with which kernel, reduction and pyramid depth. Each test starts from
 * the parameter values of a new effect, changes entries through At and plans again through Plan or
 * Compute. The writes go to a plain vector, past the effect's own clamping, and add up within a
 * test until it ends.
 */
#include "effect/frame_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/option_lists.h"
#include "effect/veilmark4.h"
#include "tests/support/composite_uniforms.h"

namespace veilmark {
namespace {

// The values of a freshly made instance, which the tests then change.
class FramePlanTest : public ::testing::Test {
 protected:
  FramePlanTest() : values_(vmtest::ParameterValues(effect_)) {}

  // Made anew for each plan from the current values, so earlier writes through At take effect.
  ParamView Params() const { return ParamView{values_, effect_.Indices()}; }
  // Takes an index field or one with an offset, such as fillColor + 3, and does not clamp what is
  // written.
  float& At(std::int32_t index) { return values_[static_cast<size_t>(index)]; }
  const ParamIndices& at() const { return effect_.Indices(); }

  FramePlan Plan(FrameSize size) { return PlanFrame(Params(), size, {1.0f, 1.0f}, 0.0); }
  CompositeUniforms Compute(FrameSize size) { return Plan(size).composite; }

  // Must stay above values_: members are initialised in the order they are declared, and the
  // constructor fills values_ from this instance.
  Veilmark4 effect_;
  std::vector<float> values_;
};

// The blur radius in pixels before a treatment scales it. For amount 0.3 and a long side of 1920:
// 0.3^1.5 = 0.1643, x 0.08 x 1920 = 25.24, + 1 = 26.24. Amount 0 still leaves a radius of 1.
float BaseRadius(float amount, float longSide) {
  return static_cast<float>(std::pow(static_cast<double>(amount), 1.5)) * 0.08f * longSide + 1.0f;
}

TEST_F(FramePlanTest, DefaultsOnA1080pFrame) {
  const CompositeUniforms u = Compute({1920, 1080});
  // The order is left, right, bottom, top, with y running up; feather uses the same order.
  EXPECT_EQ(u.edges, (std::array<float, 4>{0, 1920, 0, 1080}));
  EXPECT_EQ(u.feather, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(u.shape, 0);
  // The flag runs against the option: Shape Fit 0, "Stretch to Crop", gives 1, and "Keep Ratio"
  // gives 0.
  EXPECT_EQ(u.fit, 1);
  EXPECT_EQ(u.snap, 1);
  EXPECT_EQ(u.blurArea, 0);
  EXPECT_EQ(u.hasBlur, 0);
  EXPECT_FLOAT_EQ(u.blurRadius, BaseRadius(0.3f, 1920));
  // A literal number beside the formula, so that an error shared by BaseRadius and the plan would
  // still show.
  EXPECT_NEAR(u.blurRadius, 26.24f, 0.01f);
  EXPECT_FLOAT_EQ(u.pixel, u.blurRadius);
  EXPECT_FLOAT_EQ(u.prog, 162);
  EXPECT_FLOAT_EQ(u.focus, 162);
  // Blur Scale runs from 8 to 160 pixels on this frame, and its default of 0.5 gives 8 + 0.5 x 152
  // = 84.
  EXPECT_FLOAT_EQ(u.cell, 84);
  EXPECT_FLOAT_EQ(u.glow, 0.6f);
  EXPECT_EQ(u.blurCenter, (std::array<float, 2>{960, 540}));
  EXPECT_FLOAT_EQ(u.mix, 1);
  // The sliders for brightness and saturation rest at 0.5, which stands for a factor of 1.
  EXPECT_FLOAT_EQ(u.bri, 1);
  EXPECT_FLOAT_EQ(u.sat, 1);
  EXPECT_EQ(u.adj, 0);
  EXPECT_EQ(u.fill, (std::array<float, 3>{0, 0, 0}));
  EXPECT_FLOAT_EQ(u.fillA, 0);
  EXPECT_EQ(u.tint, (std::array<float, 4>{1, 1, 1, 0}));
}

TEST_F(FramePlanTest, PixelExactSnapsEdgesBeforeTheFlip) {
  At(at().leftCrop) = 0.1f;
  // 0.1 x 1366 is 136.6, which snapping rounds to 137; with Pixel Exact off the fraction stays.
  EXPECT_FLOAT_EQ(Compute({1366, 768}).edges[0], 137.0f);
  At(at().pixelExact) = 0.0f;
  EXPECT_NEAR(Compute({1366, 768}).edges[0], 136.6f, 1e-4f);
  EXPECT_EQ(Compute({1366, 768}).snap, 0);
}

// Crops count from the top but edges run up, so a top crop of 0.8 lands at (1 - 0.8) x 1000 = 200
// and a bottom crop of 0.2 at 800. The plan puts the pair in order, so swapping the two crops
// gives equal edges.
TEST_F(FramePlanTest, CrossedEdgesSpanTheSameBox) {
  At(at().topCrop) = 0.8f;
  At(at().botCrop) = 0.2f;
  const CompositeUniforms crossed = Compute({1000, 1000});
  At(at().topCrop) = 0.2f;
  At(at().botCrop) = 0.8f;
  const CompositeUniforms straight = Compute({1000, 1000});
  EXPECT_FLOAT_EQ(crossed.edges[2], 200.0f);
  EXPECT_FLOAT_EQ(crossed.edges[3], 800.0f);
  EXPECT_EQ(crossed.edges, straight.edges);
}

TEST_F(FramePlanTest, FeathersRoundingAndRotationInPixelsAndRadians) {
  At(at().leftFeather) = 1.0f;
  At(at().topFeather) = 0.5f;
  At(at().leftCrop) = 0.25f;
  At(at().cornerRound) = 0.5f;
  At(at().shapeFeather) = 0.2f;
  At(at().rotation) = -90.0f;
  At(at().shapeFit) = 1.0f;
  const CompositeUniforms u = Compute({800, 400});
  // A full feather is a quarter of 400 pixels: the left at 1.0 gives 100 and the top at 0.5 gives
  // 50. The shape feather below follows the same measure, 0.2 x 100 = 20.
  EXPECT_EQ(u.feather, (std::array<float, 4>{100, 0, 0, 50}));
  EXPECT_FLOAT_EQ(u.round, 400 * 0.25f);  // min(400, 600) x 0.5 x 0.5
  EXPECT_FLOAT_EQ(u.shapeFeather, 20.0f);
  EXPECT_FLOAT_EQ(u.rot, -3.1415927f / 2);
  EXPECT_EQ(u.fit, 0);
}

// The amount has to exceed 0.0005; the threshold itself still counts as no blur. An inactive blur
// also reports area 0, whatever area was chosen.
TEST_F(FramePlanTest, BlurIsActiveOnlyWithAnAreaAndAnAmount) {
  struct Case {
    float area;
    float amount;
    bool active;
  } cases[] = {{0, 0.3f, false}, {1, 0.3f, true}, {3, 0.3f, true}, {2, 0.0005f, false}, {2, 0.0006f, true}};
  for (const Case& c : cases) {
    At(at().blurArea) = c.area;
    At(at().blurAmount) = c.amount;
    const CompositeUniforms u = Compute({640, 480});
    EXPECT_EQ(u.hasBlur, c.active ? 1 : 0) << c.area << " " << c.amount;
    EXPECT_EQ(u.blurArea, c.active ? static_cast<int>(c.area) : 0) << c.area << " " << c.amount;
  }
}

// Hue is a circle, so 1.0 is the same red as 0.0 and a third of the way round is green. With
// saturation 0 the hue drops out and the brightness alone gives the grey.
TEST_F(FramePlanTest, FillColourFromHueSaturationBrightness) {
  struct Case {
    float hue, sat, bri;
    std::array<float, 3> rgb;
  } cases[] = {{0.0f, 1, 1, {1, 0, 0}},
               {1.0f, 1, 1, {1, 0, 0}},
               {1.0f / 3.0f, 1, 1, {0, 1, 0}},
               {0.6f, 0, 0.4f, {0.4f, 0.4f, 0.4f}},
               {0.0f, 2, 2, {1, 0, 0}}};  // saturation and brightness clamp to 1
  At(at().fillOpacity) = 0.5f;
  // Offset 3 from the hue is the colour's alpha. It multiplies with Fill Opacity, so 0.5 x 0.5
  // gives the 0.25 expected below.
  At(at().fillColor + 3) = 0.5f;
  for (const Case& c : cases) {
    At(at().fillColor) = c.hue;
    At(at().fillColor + 1) = c.sat;
    At(at().fillColor + 2) = c.bri;
    const CompositeUniforms u = Compute({64, 64});
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(u.fill[static_cast<size_t>(i)], c.rgb[static_cast<size_t>(i)], 1e-5f);
    EXPECT_FLOAT_EQ(u.fillA, 0.25f);
  }
}

TEST_F(FramePlanTest, CellSizeScalesWithLargeFramesAndCellPatterns) {
  At(at().blurScale) = 1.0f;
  // Cells grow with the frame height over 1080: 160 x 2160 / 1080 = 320.
  EXPECT_FLOAT_EQ(Compute({3840, 2160}).cell, 320.0f);
  EXPECT_FLOAT_EQ(Compute({1280, 720}).cell, 160.0f);  // frames below 1080p are not scaled down

  At(at().blurType) = static_cast<float>(IdOf(BlurType::kTiles));
  // Tiles mix half the radius with a quarter of the scaled cell: 0.5 x 51.48 + 80 = 105.74.
  EXPECT_FLOAT_EQ(Compute({3840, 2160}).cell, 0.5f * BaseRadius(0.3f, 3840) + 0.25f * 320.0f);
  At(at().blurScale) = 0.0f;
  At(at().blurAmount) = 0.0f;  // a radius of 1: 0.5 + 0.25 x 8 is below the least cell
  EXPECT_FLOAT_EQ(Compute({64, 64}).cell, 3.0f);
}

// Tiny departures are ignored, and the tolerance differs by control: a mix of 0.9996 and a grain
// of 0.0001 leave the flag down, while a tint alpha of 0.0002 raises it.
TEST_F(FramePlanTest, LookFlagRisesWhenAnyControlLeavesNeutral) {
  struct Case {
    std::int32_t index;
    float value;
    int adj;
  } cases[] = {{at().blurMix, 0.999f, 1},         {at().blurMix, 0.9996f, 0},
               {at().blurBrightness, 0.5001f, 1}, {at().blurSaturation, 0.0f, 1},
               {at().blurTint + 3, 0.0002f, 1},   {at().blurGrain, 0.0001f, 0},
               {at().blurGrain, 0.01f, 1}};
  for (const Case& c : cases) {
    // The old value is put back after each case. Otherwise the first mix of 0.999 would be
    // overwritten but a later brightness change would keep the flag up for the grain case that
    // expects 0.
    const float saved = At(c.index);
    At(c.index) = c.value;
    EXPECT_EQ(Compute({64, 64}).adj, c.adj) << c.index << " = " << c.value;
    At(c.index) = saved;
  }
}

// A row with kNone expects no plan, so its last three numbers go unchecked. The level count is
// compared for the dual filter alone, and the kernel radius for the other kernels.
struct PrepassCase {
  const char* name;
  BlurType type;
  float amount;
  BlurQuality quality;
  FrameSize size;
  Kernel kernel;  // kNone: no pre-pass
  int reduction;
  int levels;     // the pyramid's
  float kernelR;  // the kernel pass's uR
};

TEST_F(FramePlanTest, PrepassPlanFollowsTheTreatmentsRow) {
  const float r = BaseRadius(0.3f, 1920);  // about 26.24
  // The pyramid depth is log2(radius / reduction / 1.5), rounded up. Balanced Gaussian: 26.24 / 4
  // / 1.5 = 4.37, so 3 levels; high quality halves the reduction and needs 4. Chromatic uses 0.3 x
  // 26.24 = 7.87, which is below 24, so it reduces by 2 and takes 2 levels.
  const PrepassCase cases[] = {
      {"Gaussian",
       BlurType::kGaussian,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kDualFilter,
       4,
       3,
       0},
      {"Gaussian fast",
       BlurType::kGaussian,
       0.3f,
       BlurQuality::kFast,
       {1920, 1080},
       Kernel::kDualFilter,
       8,
       2,
       0},
      // Fast quality halves once more where the picture is at least 512 wide: at 512 x 288 the radius
      // is 0.3^1.5 x 0.08 x 512 + 1 = 7.73, below 24, so the factor is 2, doubled to 4 (a level:
      // 7.73 / 4 / 1.5 = 1.29, log2 rounded up); at 511 not (two levels: 7.72 / 2 / 1.5 = 2.57).
      {"Gaussian fast, 512 wide",
       BlurType::kGaussian,
       0.3f,
       BlurQuality::kFast,
       {512, 288},
       Kernel::kDualFilter,
       4,
       1,
       0},
      {"Gaussian fast, 511 wide",
       BlurType::kGaussian,
       0.3f,
       BlurQuality::kFast,
       {511, 288},
       Kernel::kDualFilter,
       2,
       2,
       0},
      {"Gaussian high",
       BlurType::kGaussian,
       0.3f,
       BlurQuality::kHigh,
       {1920, 1080},
       Kernel::kDualFilter,
       2,
       4,
       0},
      {"Gaussian at 1.0 on 4K",
       BlurType::kGaussian,
       1.0f,
       BlurQuality::kBalanced,
       {3840, 2160},
       Kernel::kDualFilter,
       4,
       6,
       0},
      {"Chromatic: 0.3 of the radius",
       BlurType::kChromatic,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kDualFilter,
       2,
       2,
       0},
      {"Box", BlurType::kBox, 0.3f, BlurQuality::kBalanced, {1920, 1080}, Kernel::kBox, 4, 0, r},
      // Fast reduces while the radius per reduced pixel passes 6: 26.24 / 2 and / 4 do, / 8 does not.
      {"Box fast", BlurType::kBox, 0.3f, BlurQuality::kFast, {1920, 1080}, Kernel::kBox, 8, 0, r},
      {"Spin reaches half its radius",
       BlurType::kSpin,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kSpin,
       4,
       0,
       0.5f * r},
      {"Light Streak: motion at twice the radius",
       BlurType::kLightStreak,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kMotion,
       8,
       0,
       2.0f * r},
      {"Smear at 1.5 the radius",
       BlurType::kSmear,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kSmear,
       4,
       0,
       1.5f * r},
      {"Pixelate", BlurType::kPixelate, 0.3f, BlurQuality::kBalanced, {1920, 1080}, Kernel::kNone, 0, 0, 0},
      {"Triangle Pixelate",
       BlurType::kTrianglePixelate,
       0.3f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kNone,
       0,
       0,
       0},
      {"amount at the threshold",
       BlurType::kGaussian,
       0.0005f,
       BlurQuality::kBalanced,
       {1920, 1080},
       Kernel::kNone,
       0,
       0,
       0},
  };
  // With the blur shown everywhere, a missing pre-pass can come only from the type or the amount.
  At(at().blurArea) = static_cast<float>(IdOf(BlurArea::kEverywhere));
  for (const PrepassCase& c : cases) {
    SCOPED_TRACE(c.name);
    At(at().blurType) = static_cast<float>(IdOf(c.type));
    At(at().blurAmount) = c.amount;
    At(at().blurQuality) = static_cast<float>(IdOf(c.quality));
    const std::optional<PrepassPlan> plan = Plan(c.size).prepass;
    // Asserted, so the fields below are compared only where the plan and the row agree that a
    // pre-pass exists.
    ASSERT_EQ(plan.has_value(), c.kernel != Kernel::kNone);
    if (!plan) continue;
    EXPECT_EQ(plan->kernel, c.kernel);
    EXPECT_EQ(plan->reduction, c.reduction);
    if (c.kernel == Kernel::kDualFilter) {
      EXPECT_EQ(plan->pyramidLevels, c.levels);
      continue;
    }
    EXPECT_EQ(plan->kernelPass.type, IdOf(c.kernel));
    // The radius stays in pixels of the full frame and is not divided by the reduction; the size
    // checked next is the full frame too.
    EXPECT_FLOAT_EQ(plan->kernelPass.radius, c.kernelR);
    EXPECT_EQ(plan->kernelPass.res, (std::array<float, 2>{c.size.width, c.size.height}));
    EXPECT_EQ(plan->kernelPass.center, (std::array<float, 2>{0.5f, 0.5f}));
  }
}

// What the GPU tests take as given, against values worked out by hand: a blur centre off the
// middle ("Blur Center Y" from the top, flipped to run up) in the composite's pixels and the
// kernel's fractions, and angles counter-clockwise from the x axis, y up.
TEST_F(FramePlanTest, BlurCentreOffTheMiddleAndAnglesTurnAsTheyShould) {
  At(at().blurArea) = static_cast<float>(IdOf(BlurArea::kEverywhere));
  // Smear gets a kernel pass, so the centre and direction can be compared in both places.
  At(at().blurType) = static_cast<float>(IdOf(BlurType::kSmear));
  At(at().blurCenterX) = 0.25f;
  At(at().blurCenterY) = 0.2f;
  struct Case {
    float degrees;
    std::array<float, 2> direction;
  } cases[] = {{30.0f, {0.8660254f, 0.5f}},
               {135.0f, {-0.70710678f, 0.70710678f}},
               {-90.0f, {0.0f, -1.0f}},
               {180.0f, {-1.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    At(at().blurAngle) = c.degrees;
    const FramePlan plan = Plan({1000, 500});
    EXPECT_EQ(plan.composite.blurCenter, (std::array<float, 2>{250, 400}));  // 0.25 x 1000, (1 - 0.2) x 500
    ASSERT_TRUE(plan.prepass.has_value());
    EXPECT_FLOAT_EQ(plan.prepass->kernelPass.center[0], 0.25f);
    EXPECT_FLOAT_EQ(plan.prepass->kernelPass.center[1], 0.8f);
    // The direction is the cosine and sine of the angle. A tolerance is needed because the cosine
    // of -90 degrees in floating point need not be exactly 0.
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(plan.composite.blurDir[i], c.direction[i], 1e-6f);
      EXPECT_NEAR(plan.prepass->kernelPass.dir[i], c.direction[i], 1e-6f);
    }
  }
}

// The steps build on each other, each removing one reason for the blur to stay hidden, so their
// order matters.
TEST_F(FramePlanTest, ATreatmentThatShowsNowhereGetsNoPrepass) {
  At(at().blurType) = static_cast<float>(IdOf(BlurType::kGaussian));
  At(at().blurArea) = static_cast<float>(IdOf(BlurArea::kNone));
  EXPECT_FALSE(Plan({640, 360}).prepass.has_value());
  // Outside a crop that covers the whole frame, and outside a crop whose outside is cut out.
  At(at().blurArea) = static_cast<float>(IdOf(BlurArea::kOutsideCrop));
  EXPECT_FALSE(Plan({640, 360}).prepass.has_value());
  // This leaves 128 of the 640 columns outside the crop, but the default for Outside cuts them
  // out, so there is still nothing to blur.
  At(at().leftCrop) = 0.2f;
  EXPECT_FALSE(Plan({640, 360}).prepass.has_value());
  At(at().outside) = static_cast<float>(IdOf(Outside::kKeep));
  EXPECT_TRUE(Plan({640, 360}).prepass.has_value());
  EXPECT_TRUE(Plan({640, 360}).program.treated);
}

TEST_F(FramePlanTest, TypesOutsideTheListDrawAsTheNearest) {
  At(at().blurArea) = static_cast<float>(IdOf(BlurArea::kEverywhere));
  for (float type : {30.0f, -3.0f}) {
    std::vector<float> raw = values_;  // values a clamping store would never hold
    raw[static_cast<size_t>(at().blurType)] = type;
    const FramePlan plan = PlanFrame(ParamView{raw, at()}, {100, 100}, {1, 1}, 0.0);
    // 30 is drawn as the last type and -3 as type 0, Gaussian, which is why a pre-pass is expected
    // for the negative value alone.
    EXPECT_EQ(plan.composite.blurType, type > 0 ? kLastBlurType : 0);
    EXPECT_EQ(plan.prepass.has_value(), type < 0) << "the last treatment reads the sharp input";
  }
}

}  // namespace
}  // namespace veilmark
