/*
 * Checks the sizes planned for a blur before it runs: how far the frame is reduced, where the
 * radius is capped, how many pyramid levels follow and how long their sides are. BaseRadius turns
 * an amount and a frame size into a radius, which feeds both the reduction table and the depth
 * checks. The depth takes the reduction factor as an input, so a change to the factors also
 * changes the pyramids used.
 */
#include "effect/prepass_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace veilmark {
namespace {

// Base radius of a frame, as the frame code computes it.
float BaseRadius(float amount, float width, float height) {
  // Amount 0.3 at 1920 x 1080 gives 0.1643 * 0.08 * 1920 + 1, about 26.2. The added 1 keeps the
  // radius at 1 for amount 0.
  return static_cast<float>(std::pow(static_cast<double>(amount), 1.5)) * 0.08f * std::max(width, height) +
         1.0f;
}

struct ReductionCase {
  const char* name;
  Kernel kernel;
  float radius;
  float width;
  float scale;
  int quality;
  int factor;
  float cappedRadius;
};

TEST(PrepassPlanTest, ReductionFactorFollowsRadiusWidthAndQuality) {
  const float r1080 = BaseRadius(0.3f, 1920, 1080);
  // The capped cases show 384 at factor 2 and 768 at factor 4, so 500 at high quality keeps factor
  // 4 and its full radius. The box kernel's 5000 passes uncapped.
  const ReductionCase cases[] = {
      {"gaussian balanced", Kernel::kDualFilter, r1080, 1920, 1, 1, 4, r1080},
      {"gaussian fast doubles", Kernel::kDualFilter, r1080, 1920, 1, 0, 8, r1080},
      {"gaussian high back to 2", Kernel::kDualFilter, r1080, 1920, 1, 2, 2, r1080},
      {"gaussian small radius", Kernel::kDualFilter, 10, 1920, 1, 1, 2, 10},
      {"gaussian small radius capped", Kernel::kDualFilter, 500, 1920, 100, 1, 2, 384},
      {"gaussian large radius capped", Kernel::kDualFilter, 2000, 1920, 1, 1, 4, 768},
      {"gaussian high keeps 4 above 384", Kernel::kDualFilter, 500, 1920, 1, 2, 4, 500},
      {"gaussian fast narrow frame", Kernel::kDualFilter, r1080, 100, 1, 0, 4, r1080},
      {"gaussian 4k amount 1", Kernel::kDualFilter, BaseRadius(1.0f, 3840, 2160), 3840, 2, 1, 4,
       BaseRadius(1.0f, 3840, 2160)},
      {"box balanced", Kernel::kBox, r1080, 1920, 1, 1, 4, r1080},
      {"box fast", Kernel::kBox, r1080, 1920, 1, 0, 8, r1080},
      {"box high", Kernel::kBox, r1080, 1920, 1, 2, 2, r1080},
      {"box at most 16", Kernel::kBox, 5000, 8000, 1, 0, 16, 5000},
      {"box narrow frame never doubles", Kernel::kBox, 200, 100, 1, 0, 2, 200},
  };
  for (const ReductionCase& c : cases) {
    const Reduction plan = PlanReduction(c.kernel, c.radius, c.width, c.scale, c.quality);
    EXPECT_EQ(plan.factor, c.factor) << c.name;
    EXPECT_FLOAT_EQ(plan.radius, c.cappedRadius) << c.name;
  }
}

TEST(PrepassPlanTest, PyramidDepthGrowsWithLog2OfReducedRadius) {
  // One radius of about 26.2 at factors 4, 8 and 2: each halving of the factor adds a level.
  EXPECT_EQ(PyramidLevelCount(BaseRadius(0.3f, 1920, 1080), 4), 3);
  EXPECT_EQ(PyramidLevelCount(BaseRadius(0.3f, 1920, 1080), 8), 2);
  EXPECT_EQ(PyramidLevelCount(BaseRadius(0.3f, 1920, 1080), 2), 4);
  EXPECT_EQ(PyramidLevelCount(BaseRadius(1.0f, 3840, 2160), 4), 6);
  EXPECT_EQ(PyramidLevelCount(1.0f, 2), 1);    // q below 1
  EXPECT_EQ(PyramidLevelCount(3.0f, 2), 1);    // q exactly 1: log2 is 0, raised to 1
  EXPECT_EQ(PyramidLevelCount(768.0f, 2), 7);  // capped
}

TEST(PrepassPlanTest, LevelSidesHalveDownToOne) {
  // Odd sides round down, as 135 to 67, and 1 stays 1, so that a level never has an empty side.
  const int sides[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {270, 135}, {135, 67}, {67, 33}};
  for (const auto& side : sides) EXPECT_EQ(HalfLevelSide(side[0]), side[1]) << side[0];
}

}  // namespace
}  // namespace veilmark
