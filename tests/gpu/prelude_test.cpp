// The prelude's hashes, noise, colour conversions and rotation, evaluated on the GPU and
// compared with known values and with the formulas in C++.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/support/prelude_eval.h"
#include "tests/support/prelude_reference.h"

namespace vmtest {
namespace {

using preluderef::Vec2;
using preluderef::Vec3;

// The hash multiplies values near 100 before fract: one rounding step more or less in its dot
// product (the GPU may fuse it) moves the result by up to a few thousandths.
constexpr float kHashTolerance = 1e-2f;
// Absolute, per channel, and applied to both directions of the conversion in the known-colours
// test.
constexpr float kColourTolerance = 1e-5f;

// Distance between two values in [0, 1) on the unit circle, so results on either side of the
// fract wrap count as close.
float WrappedDifference(float a, float b) {
  // For 0.999 and 0.001, d is 0.998 and the result 0.002. Both arguments must lie in [0, 1): with
  // d above 1 the result would be negative and pass any upper bound.
  const float d = std::fabs(a - b);
  return std::min(d, 1.0f - d);
}

class PreludeTest : public GlTest {};

// The comparison is exact, with no tolerance: at the origin both hashes must return 0 itself, not
// a value near it or just below the wrap at 1.
TEST_F(PreludeTest, HashesAreZeroAtTheOrigin) {
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(hash11(a.x), hash21(a.yz), 0.0, 0.0);"
      "}",
      {EvalInput{}});
  // ASSERT rather than EXPECT, here and in the tests below, because the indexing that follows
  // would read past the end of a short result.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].r, 0.0f);
  EXPECT_EQ(results[0].g, 0.0f);
}

TEST_F(PreludeTest, HashesAgreeWithFloatReference) {
  std::vector<Vec2> points = {
      {0.37f, 0.81f}, {12.5f, -4.25f}, {7.75f, 2.5f}, {-0.5f, 100.0f}, {250.0f, 131.0f}};
  // Adds the 289 integer points from -8 to 8 on both axes to the five picked ones; value noise
  // reads the hash at integer points, negative ones included.
  for (int y = -8; y <= 8; ++y) {
    for (int x = -8; x <= 8; ++x) points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  std::vector<EvalInput> inputs;
  for (const Vec2& p : points) inputs.push_back({{p.x, p.y, 0.0f, 0.0f}});
  // One evaluation covers both hashes: hash11 runs on each coordinate by itself and hash21 on the
  // pair. Result i belongs to point i.
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(hash11(a.x), hash11(a.y), hash21(a.xy), 0.0);"
      "}",
      inputs);
  ASSERT_EQ(results.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "p = (" << points[i].x << ", " << points[i].y << ")");
    // Besides checking the range of fract, this establishes what WrappedDifference needs of its
    // GPU argument below.
    for (const float value : {results[i].r, results[i].g, results[i].b}) {
      EXPECT_GE(value, 0.0f);
      EXPECT_LT(value, 1.0f);
    }
    EXPECT_LE(WrappedDifference(results[i].r, preluderef::Hash11(points[i].x)), kHashTolerance);
    EXPECT_LE(WrappedDifference(results[i].g, preluderef::Hash11(points[i].y)), kHashTolerance);
    EXPECT_LE(WrappedDifference(results[i].b, preluderef::Hash21(points[i])), kHashTolerance);
  }
}

// At an integer point both blend weights are 0, so the noise reduces to the hash of one corner.
// Both values come from the same GPU evaluation, which is why 1e-6 is enough here where the C++
// reference needs kHashTolerance.
TEST_F(PreludeTest, ValueNoiseAtLatticePointsEqualsTheHash) {
  std::vector<EvalInput> inputs;
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x)
      inputs.push_back({{static_cast<float>(x * 5), static_cast<float>(y * 3), 0, 0}});
  }
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(vnoise(a.xy), hash21(a.xy), 0.0, 0.0);"
      "}",
      inputs);
  ASSERT_EQ(results.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "p = (" << inputs[i].a[0] << ", " << inputs[i].a[1] << ")");
    EXPECT_NEAR(results[i].r, results[i].g, 1e-6f);
  }
}

// The expected blend weight, 3f^2 - 2f^3: it maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope
// at both ends. At f = 0.25 it gives 0.15625, so a plain linear blend would not match.
float SmoothWeight(float f) { return f * f * (3.0f - 2.0f * f); }

// Noise is compared with the GPU's own hashes rather than the C++ ones: a corner hash near the
// fract wrap may land on the other side of it on the GPU.
TEST_F(PreludeTest, ValueNoiseBlendsTheCornerHashesSmoothly) {
  // Negative coordinates tell floor from truncation: -2.1 belongs to the cell starting at -3, with
  // fraction 0.9. The last point lies exactly on a vertical border, where the fraction along x is
  // 0.
  const std::vector<Vec2> points = {{0.5f, 0.5f},    {0.25f, 0.75f}, {3.9f, -2.1f},   {-7.3f, 4.6f},
                                    {12.01f, 5.99f}, {-0.1f, -0.8f}, {40.45f, 17.7f}, {2.0f, 0.3f}};
  std::vector<EvalInput> inputs;
  for (const Vec2& p : points) {
    const float x0 = std::floor(p.x);
    const float y0 = std::floor(p.y);
    // b carries the two lower corners of the cell and c the two upper ones, left before right. For
    // (3.9, -2.1) they are (3, -3), (4, -3) and (3, -2), (4, -2).
    inputs.push_back(
        {{p.x, p.y, 0.0f, 0.0f}, {x0, y0, x0 + 1.0f, y0}, {x0, y0 + 1.0f, x0 + 1.0f, y0 + 1.0f}});
  }
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(vnoise(a.xy), 0.0, 0.0, 0.0);"
      "}",
      inputs);
  // The four corner hashes fill a whole result, so they take a second evaluation over the same
  // inputs; r and g are the lower corners, b and a the upper ones.
  const auto corners = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(hash21(b.xy), hash21(b.zw), hash21(c.xy), hash21(c.zw));"
      "}",
      inputs);
  ASSERT_EQ(results.size(), points.size());
  ASSERT_EQ(corners.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "p = (" << points[i].x << ", " << points[i].y << ")");
    const float fx = SmoothWeight(points[i].x - std::floor(points[i].x));
    const float fy = SmoothWeight(points[i].y - std::floor(points[i].y));
    // Bilinear blend with smoothed weights: along x on the lower and upper edges first, then along
    // y between the two.
    const float bottom = corners[i].r + (corners[i].g - corners[i].r) * fx;
    const float top = corners[i].b + (corners[i].a - corners[i].b) * fx;
    EXPECT_NEAR(results[i].r, bottom + (top - bottom) * fy, 1e-5f);
  }
}

TEST_F(PreludeTest, ValueNoiseIsContinuousAcrossCellBorders) {
  // Pairs of points just either side of a vertical or a horizontal cell border.
  constexpr float kGap = 1e-3f;
  std::vector<EvalInput> inputs;
  for (int border = -4; border <= 4; ++border) {
    const float k = static_cast<float>(border);
    for (const float along : {0.2f, 0.5f, 0.9f}) {
      // The first pair crosses the vertical border x = k, the second the horizontal border y = k.
      // Each pair keeps its other coordinate fixed, so only the crossing can change the value.
      inputs.push_back({{k - kGap, along + k, k + kGap, along + k}});
      inputs.push_back({{along - k, k - kGap, along - k, k + kGap}});
    }
  }
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(vnoise(a.xy), vnoise(a.zw), 0.0, 0.0);"
      "}",
      inputs);
  ASSERT_EQ(results.size(), inputs.size());
  // At 0.001 from a border the smooth weight is about 3e-6, whereas a linear one would be 0.001
  // and could exceed the tolerance.
  for (size_t i = 0; i < inputs.size(); ++i) {
    // The interpolation's slope vanishes at a border, so the values differ by far less than kGap.
    EXPECT_NEAR(results[i].r, results[i].g, 1e-4f) << "pair " << i;
  }
}

// A grid of 48 x 48 points, 1.25 apart, from about -30 to 29 on both axes. The offsets 0.37 and
// 0.11 keep the points off the integer lattice, where the noise would be a bare hash; x fractions,
// for example, run through 0.37, 0.62, 0.87 and 0.12.
std::vector<EvalInput> FbmGrid() {
  constexpr int kSide = 48;
  constexpr float kSpan = 60.0f;
  std::vector<EvalInput> inputs;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float px = (static_cast<float>(x) / kSide - 0.5f) * kSpan + 0.37f;
      const float py = (static_cast<float>(y) / kSide - 0.5f) * kSpan + 0.11f;
      inputs.push_back({{px, py, 0.0f, 0.0f}});
    }
  }
  return inputs;
}

// The upper bound is 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, reached only if every octave's noise
// were 1; each is a blend of hashes in [0, 1).
TEST_F(PreludeTest, FbmStaysWithinTheSumOfOctaveWeights) {
  const std::vector<EvalInput> inputs = FbmGrid();
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(fbm(a.xy), 0.0, 0.0, 0.0); }", inputs);
  ASSERT_EQ(results.size(), inputs.size());
  // The extremes start at the opposite ends so that real results replace them. If every result
  // were NaN, both would stay as they are and the spread check would fail.
  float lowest = 1.0f;
  float highest = 0.0f;
  for (const Rgba& result : results) {
    lowest = std::min(lowest, result.r);
    highest = std::max(highest, result.r);
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 0.9375f);
  // A real spread, not a constant.
  EXPECT_GT(highest - lowest, 0.3f);
}

TEST_F(PreludeTest, FbmSumsFourOctavesOfValueNoise) {
  std::vector<EvalInput> inputs = FbmGrid();
  // Each octave reads the noise at p * 2.03 + (1.7, 9.2) of the one before.
  for (EvalInput& input : inputs) {
    // From (1, 1) the octaves read (1, 1), (3.73, 11.23), (9.27, 32.0) and so on. By the fourth,
    // coordinates reach about 300, so GPU and C++ rounding may part slightly, but that octave
    // weighs only 0.0625.
    Vec2 p = {input.a[0], input.a[1]};
    std::array<Vec2, 4> octaves;
    for (Vec2& octave : octaves) {
      octave = p;
      p = p * 2.03f + Vec2{1.7f, 9.2f};
    }
    // The first octave is the unchanged point and stays in a.xy, so the same inputs serve both
    // fbm(a.xy) and the four separate noise reads.
    input.a = {octaves[0].x, octaves[0].y, octaves[1].x, octaves[1].y};
    input.b = {octaves[2].x, octaves[2].y, octaves[3].x, octaves[3].y};
  }
  const auto fbm = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(fbm(a.xy), 0.0, 0.0, 0.0); }", inputs);
  const auto noise = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(vnoise(a.xy), vnoise(a.zw), vnoise(b.xy), vnoise(b.zw));"
      "}",
      inputs);
  ASSERT_EQ(fbm.size(), inputs.size());
  ASSERT_EQ(noise.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const float expected =
        0.5f * noise[i].r + 0.25f * noise[i].g + 0.125f * noise[i].b + 0.0625f * noise[i].a;
    EXPECT_NEAR(fbm[i].r, expected, 1e-4f) << "p = (" << inputs[i].a[0] << ", " << inputs[i].a[1] << ")";
  }
}

// Hue is in turns, not degrees: 1/3 is green and 2/3 blue. The pair is checked in both directions.
struct ColourCase {
  Vec3 hsv;
  Vec3 rgb;
};

TEST_F(PreludeTest, ColourConversionsMatchKnownColours) {
  // The saturated hues at multiples of 1/6 sit on sector corners; the last case falls between
  // them: hue 1/12 is halfway from red to yellow, so green is half of 0.8. Hue is compared without
  // wrapping, so red must come back as 0, not 1.
  const std::vector<ColourCase> cases = {
      {{0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},         {{1.0f / 3.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
      {{2.0f / 3.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},  {{1.0f / 6.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f}},
      {{0.5f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f}},         {{5.0f / 6.0f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}},
      {{0.0f, 0.0f, 0.25f}, {0.25f, 0.25f, 0.25f}},     {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{1.0f / 12.0f, 1.0f, 0.8f}, {0.8f, 0.4f, 0.0f}},
  };
  std::vector<EvalInput> inputs;
  for (const ColourCase& c : cases)
    inputs.push_back({{c.hsv.x, c.hsv.y, c.hsv.z, 0}, {c.rgb.x, c.rgb.y, c.rgb.z, 0}});
  const auto toRgb =
      EvaluateOnGpu("vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(hsv2rgb(a.xyz), 0.0); }", inputs);
  // Starts from the expected rgb in b, not from the output of hsv2rgb, so an error in one
  // conversion cannot hide or cause one in the other.
  const auto toHsv =
      EvaluateOnGpu("vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(rgb2hsv(b.xyz), 0.0); }", inputs);
  ASSERT_EQ(toRgb.size(), cases.size());
  ASSERT_EQ(toHsv.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const ColourCase& c = cases[i];
    EXPECT_NEAR(toRgb[i].r, c.rgb.x, kColourTolerance);
    EXPECT_NEAR(toRgb[i].g, c.rgb.y, kColourTolerance);
    EXPECT_NEAR(toRgb[i].b, c.rgb.z, kColourTolerance);
    // Greys have no hue; the formula gives hue 0 and saturation 0 for them.
    EXPECT_NEAR(toHsv[i].r, c.hsv.y == 0.0f ? 0.0f : c.hsv.x, kColourTolerance);
    EXPECT_NEAR(toHsv[i].g, c.hsv.y, kColourTolerance);
    EXPECT_NEAR(toHsv[i].b, c.hsv.z, kColourTolerance);
  }
}

// Seven levels per channel give 343 colours, including the greys and many with two equal channels,
// where the choice of the largest channel is a tie.
TEST_F(PreludeTest, ColourConversionsRoundTripAndMatchReference) {
  constexpr int kSteps = 7;
  std::vector<EvalInput> inputs;
  for (int r = 0; r < kSteps; ++r) {
    for (int g = 0; g < kSteps; ++g) {
      for (int b = 0; b < kSteps; ++b) {
        // Dividing by kSteps - 1 makes the levels run from 0 to 1 with both ends included.
        const float scale = 1.0f / (kSteps - 1);
        inputs.push_back({{r * scale, g * scale, b * scale, 0.0f}});
      }
    }
  }
  // The round trip alone would accept two conversions that share a mistake, such as a shifted hue;
  // the hue in alpha is therefore compared with the C++ reference too.
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  return vec4(hsv2rgb(rgb2hsv(a.rgb)), rgb2hsv(a.rgb).x);"
      "}",
      inputs);
  ASSERT_EQ(results.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const Vec3 rgb = {inputs[i].a[0], inputs[i].a[1], inputs[i].a[2]};
    SCOPED_TRACE(testing::Message() << "rgb = (" << rgb.x << ", " << rgb.y << ", " << rgb.z << ")");
    EXPECT_NEAR(results[i].r, rgb.x, 1e-5f);
    EXPECT_NEAR(results[i].g, rgb.y, 1e-5f);
    EXPECT_NEAR(results[i].b, rgb.z, 1e-5f);
    EXPECT_NEAR(results[i].a, preluderef::Rgb2Hsv(rgb).x, 1e-5f);
  }
}

// The angle is in radians; expected is p after the turn, with y pointing up.
struct RotationCase {
  Vec2 p;
  float angle;
  Vec2 expected;
};

TEST_F(PreludeTest, Rot2TurnsCounterClockwise) {
  const float halfSqrt2 = std::sqrt(0.5f);
  // The first case fixes the direction: a clockwise turn would give (0, -1). The vector of length
  // 100 magnifies an error in the sine a hundredfold, so the 1e-4 tolerance holds the sine to 1e-6
  // there.
  const std::vector<RotationCase> cases = {
      {{1.0f, 0.0f}, preluderef::kPi / 2.0f, {0.0f, 1.0f}},
      {{0.0f, 1.0f}, preluderef::kPi / 2.0f, {-1.0f, 0.0f}},
      {{2.0f, -3.0f}, preluderef::kPi, {-2.0f, 3.0f}},
      {{1.0f, 1.0f}, -preluderef::kPi / 4.0f, {2.0f * halfSqrt2, 0.0f}},
      {{3.0f, 4.0f}, 0.0f, {3.0f, 4.0f}},
      {{1.0f, 0.0f},
       preluderef::kPi / 8.0f,
       {std::cos(preluderef::kPi / 8.0f), std::sin(preluderef::kPi / 8.0f)}},
      {{100.0f, 0.0f}, 2.0f * preluderef::kPi, {100.0f, 0.0f}},
  };
  std::vector<EvalInput> inputs;
  for (const RotationCase& c : cases) inputs.push_back({{c.p.x, c.p.y, c.angle, 0.0f}});
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(rot2(a.xy, a.z), 0.0, 0.0); }", inputs);
  ASSERT_EQ(results.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    EXPECT_NEAR(results[i].r, cases[i].expected.x, 1e-4f);
    EXPECT_NEAR(results[i].g, cases[i].expected.y, 1e-4f);
  }
}

// Using PI and TAU in the evaluated body also proves that the prelude declares them, as the shader
// would not compile otherwise. EXPECT_FLOAT_EQ allows 4 units in the last place.
TEST_F(PreludeTest, ConstantsAreDefined) {
  const auto results = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(PI, TAU, 0.0, 0.0); }", {EvalInput{}});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FLOAT_EQ(results[0].r, 3.14159265359f);
  EXPECT_FLOAT_EQ(results[0].g, 6.28318530718f);
}

}  // namespace
}  // namespace vmtest
