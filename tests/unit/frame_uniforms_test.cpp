/*
 * Writes effect parameters by index, turns them into uniforms for a chosen frame size and checks
 * the resulting numbers. The fixture keeps the parameter values; a test changes some and then asks
 * for results, which follow the values held at that moment. Blur controls are read first, because
 * both the composite uniforms and the prepass plan take them as input. Some tests do those two
 * steps by hand, to see the plan or to change the radius in between.
 */
#include "effect/frame_uniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/veilmark4.h"
#include "tests/support/composite_uniforms.h"

namespace veilmark {
namespace {

// The values of a freshly made instance, which the tests then change.
class FrameUniformsTest : public ::testing::Test {
 protected:
  FrameUniformsTest() : values_(vmtest::ParameterValues(effect_)) {}

  ParamView Params() const { return ParamView{values_, effect_.Indices()}; }
  // Hands out a reference, so an assignment lasts for the rest of the test; googletest builds a
  // new fixture for the next one.
  float& At(std::int32_t index) { return values_[static_cast<size_t>(index)]; }
  const ParamIndices& at() const { return effect_.Indices(); }

  // Both steps get the same size, since the blur radius depends on it.
  CompositeUniforms Compute(FrameSize size) {
    const BlurControls blur = ReadBlurControls(Params(), size);
    return ComputeCompositeUniforms(Params(), size, {1.0f, 1.0f}, blur, 0.0);
  }

  // Must stay declared before values_: members are built in declaration order, and the values are
  // taken from the effect.
  Veilmark4 effect_;
  std::vector<float> values_;
};

float BaseRadius(float amount, float longSide) {
  return static_cast<float>(std::pow(static_cast<double>(amount), 1.5)) * 0.08f * longSide + 1.0f;
}

TEST_F(FrameUniformsTest, DefaultsOnA1080pFrame) {
  const CompositeUniforms u = Compute({1920, 1080});
  EXPECT_EQ(u.edges, (std::array<float, 4>{0, 1920, 0, 1080}));
  EXPECT_EQ(u.feather, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(u.shape, 0);
  EXPECT_EQ(u.fit, 1);
  EXPECT_EQ(u.snap, 1);
  EXPECT_EQ(u.blurArea, 0);
  EXPECT_EQ(u.hasBlur, 0);
  EXPECT_FLOAT_EQ(u.blurRadius, BaseRadius(0.3f, 1920));
  // A literal beside the formula, in case BaseRadius shares a mistake with the code: 0.3^1.5 is
  // about 0.1643, times 0.08 x 1920 is 25.24, plus 1 is 26.24.
  EXPECT_NEAR(u.blurRadius, 26.24f, 0.01f);
  EXPECT_FLOAT_EQ(u.pixel, u.blurRadius);
  EXPECT_FLOAT_EQ(u.prog, 162);
  EXPECT_FLOAT_EQ(u.focus, 162);
  EXPECT_FLOAT_EQ(u.cell, 84);
  EXPECT_FLOAT_EQ(u.glow, 0.6f);
  EXPECT_EQ(u.blurCenter, (std::array<float, 2>{960, 540}));
  EXPECT_FLOAT_EQ(u.mix, 1);
  EXPECT_FLOAT_EQ(u.bri, 1);
  EXPECT_FLOAT_EQ(u.sat, 1);
  EXPECT_EQ(u.adj, 0);
  EXPECT_EQ(u.fill, (std::array<float, 3>{0, 0, 0}));
  EXPECT_FLOAT_EQ(u.fillA, 0);
  EXPECT_EQ(u.tint, (std::array<float, 4>{1, 1, 1, 0}));
}

TEST_F(FrameUniformsTest, PixelExactSnapsEdgesBeforeTheFlip) {
  At(at().leftCrop) = 0.1f;
  // 0.1 x 1366 is 136.6, which snaps to 137 while pixelExact keeps its default.
  EXPECT_FLOAT_EQ(Compute({1366, 768}).edges[0], 137.0f);
  At(at().pixelExact) = 0.0f;
  EXPECT_NEAR(Compute({1366, 768}).edges[0], 136.6f, 1e-4f);
  EXPECT_EQ(Compute({1366, 768}).snap, 0);
}

TEST_F(FrameUniformsTest, CrossedEdgesSpanTheSameBox) {
  At(at().topCrop) = 0.8f;
  At(at().botCrop) = 0.2f;
  const CompositeUniforms crossed = Compute({1000, 1000});
  At(at().topCrop) = 0.2f;
  At(at().botCrop) = 0.8f;
  const CompositeUniforms straight = Compute({1000, 1000});
  // The smaller edge comes first whichever crop it came from, so the box never gets a negative
  // height here.
  EXPECT_FLOAT_EQ(crossed.edges[2], 200.0f);
  EXPECT_FLOAT_EQ(crossed.edges[3], 800.0f);
  EXPECT_EQ(crossed.edges, straight.edges);
}

TEST_F(FrameUniformsTest, FeathersRoundingAndRotationInPixelsAndRadians) {
  At(at().leftFeather) = 1.0f;
  At(at().topFeather) = 0.5f;
  At(at().leftCrop) = 0.25f;
  At(at().cornerRound) = 0.5f;
  At(at().shapeFeather) = 0.2f;
  At(at().rotation) = -90.0f;
  At(at().shapeFit) = 1.0f;
  const CompositeUniforms u = Compute({800, 400});
  // topFeather lands in the last slot, not the third, so the vertical pair runs from bottom to
  // top. A feather of 1 is 100 pixels here and 0.5 is 50.
  EXPECT_EQ(u.feather, (std::array<float, 4>{100, 0, 0, 50}));
  EXPECT_FLOAT_EQ(u.round, 400 * 0.25f);  // min(400, 600) x 0.5 x 0.5
  EXPECT_FLOAT_EQ(u.shapeFeather, 20.0f);
  EXPECT_FLOAT_EQ(u.rot, -3.1415927f / 2);
  // The sense is reversed: shapeFit 1 gives 0, while the defaults give 1.
  EXPECT_EQ(u.fit, 0);
}

TEST_F(FrameUniformsTest, BlurIsActiveOnlyWithAnAreaAndAnAmount) {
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
    // An inactive blur also reports area 0, whatever the parameter says: area 2 with amount 0.0005
    // comes out as 0, but with 0.0006 as 2.
    EXPECT_EQ(u.blurArea, c.active ? static_cast<int>(c.area) : 0) << c.area << " " << c.amount;
  }
}

TEST_F(FrameUniformsTest, FillColourFromHueSaturationBrightness) {
  struct Case {
    float hue, sat, bri;
    std::array<float, 3> rgb;
  } cases[] = {{0.0f, 1, 1, {1, 0, 0}},
               {1.0f, 1, 1, {1, 0, 0}},
               {1.0f / 3.0f, 1, 1, {0, 1, 0}},
               {0.6f, 0, 0.4f, {0.4f, 0.4f, 0.4f}},
               {0.0f, 2, 2, {1, 0, 0}}};  // saturation and brightness clamp to 1
  At(at().fillOpacity) = 0.5f;
  At(at().fillColor + 3) = 0.5f;
  for (const Case& c : cases) {
    At(at().fillColor) = c.hue;
    At(at().fillColor + 1) = c.sat;
    At(at().fillColor + 2) = c.bri;
    const CompositeUniforms u = Compute({64, 64});
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(u.fill[static_cast<size_t>(i)], c.rgb[static_cast<size_t>(i)], 1e-5f);
    // Opacity and the colour's own alpha multiply, 0.5 x 0.5, while the expected rgb stays at full
    // strength, not multiplied by alpha.
    EXPECT_FLOAT_EQ(u.fillA, 0.25f);
  }
}

TEST_F(FrameUniformsTest, CellSizeScalesWithLargeFramesAndCellPatterns) {
  At(at().blurScale) = 1.0f;
  EXPECT_FLOAT_EQ(Compute({3840, 2160}).cell, 320.0f);
  EXPECT_FLOAT_EQ(Compute({1280, 720}).cell, 160.0f);  // frames below 1080p are not scaled down

  At(at().blurType) = 19.0f;  // Tiles
  BlurControls blur = ReadBlurControls(Params(), {3840, 2160});
  // Set by hand after the read, so that the expected cell rests on a known radius and not on the
  // blur amount.
  blur.radius = 10.0f;
  EXPECT_FLOAT_EQ(ComputeCompositeUniforms(Params(), {3840, 2160}, {1, 1}, blur, 0.0).cell, 85.0f);
  At(at().blurScale) = 0.0f;
  blur.radius = 1.0f;
  EXPECT_FLOAT_EQ(ComputeCompositeUniforms(Params(), {64, 64}, {1, 1}, blur, 0.0).cell, 3.0f);
}

TEST_F(FrameUniformsTest, LookFlagRisesWhenAnyControlLeavesNeutral) {
  struct Case {
    std::int32_t index;
    float value;
    int adj;
  } cases[] = {{at().blurMix, 0.999f, 1},         {at().blurMix, 0.9996f, 0},
               {at().blurBrightness, 0.5001f, 1}, {at().blurSaturation, 0.0f, 1},
               {at().blurTint + 3, 0.0002f, 1},   {at().blurGrain, 0.0001f, 0},
               {at().blurGrain, 0.01f, 1}};
  for (const Case& c : cases) {
    const float saved = At(c.index);
    At(c.index) = c.value;
    EXPECT_EQ(Compute({64, 64}).adj, c.adj) << c.index << " = " << c.value;
    // Without this, brightness left at 0.5001 would keep the flag up and fail the later grain case
    // that expects 0.
    At(c.index) = saved;
  }
}

TEST_F(FrameUniformsTest, PrepassPlanFollowsTheKernelTable) {
  At(at().blurArea) = 1.0f;
  struct Case {
    float type;
    bool runs;
    int kernel;
    float radiusFactor;
  } cases[] = {{0, true, 0, 1.0f},  {5, true, 5, 1.0f},  {7, false, 0, 0}, {13, true, 0, 0.3f},
               {20, true, 4, 2.0f}, {21, true, 7, 1.5f}, {24, false, 0, 0}};
  const FrameSize size{1920, 1080};
  for (const Case& c : cases) {
    At(at().blurType) = c.type;
    const BlurControls blur = ReadBlurControls(Params(), size);
    const std::optional<PrepassSettings> plan = PlanPrepass(blur, size);
    ASSERT_EQ(plan.has_value(), c.runs) << c.type;
    // Types without a prepass end here, so the kernel and factor in their rows are not compared.
    if (!plan) continue;
    EXPECT_EQ(IdOf(plan->kernel), c.kernel) << c.type;
    EXPECT_FLOAT_EQ(plan->radius, std::max(blur.radius * c.radiusFactor, 1.0f)) << c.type;
    EXPECT_FLOAT_EQ(plan->resolutionScale, 1.0f);
    EXPECT_FLOAT_EQ(plan->centerY, 0.5f);
  }
  // Type 0 does get a prepass when an area is set, so the missing plan can only come from area 0.
  At(at().blurType) = 0.0f;
  At(at().blurArea) = 0.0f;
  EXPECT_FALSE(PlanPrepass(ReadBlurControls(Params(), size), size).has_value());
}

TEST_F(FrameUniformsTest, TypesOutsideTheListDrawAsTheNearestWithoutPrepass) {
  At(at().blurArea) = 1.0f;
  for (float type : {30.0f, -3.0f}) {
    std::vector<float> raw = values_;  // values a clamping store would never hold
    raw[static_cast<size_t>(at().blurType)] = type;
    const BlurControls blur = ReadBlurControls(ParamView{raw, at()}, {100, 100});
    // 30 becomes 24, which has no prepass; -3 becomes 0, which has one.
    EXPECT_EQ(blur.type, type > 0 ? 24 : 0);
    EXPECT_EQ(PlanPrepass(blur, {100, 100}).has_value(), type < 0);
  }
}

}  // namespace
}  // namespace veilmark
