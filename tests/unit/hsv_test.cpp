/*
 * Checks the conversions between RGB and HSV in each direction against known colours, then chains
 * them to see that a colour survives the round trip. Hue is a fraction of a full turn, so 1/3 is
 * green and both 0 and 1 are red. The two tables share one case type, in which input and expected
 * result swap places with the direction.
 */
#include "color/hsv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kTolerance = 1e-6f;

struct ColourCase {
  const char* label;
  color::Rgb rgb;
  color::Hsv hsv;
};

void ExpectRgbNear(const color::Rgb& actual, const color::Rgb& expected) {
  EXPECT_NEAR(actual.red, expected.red, kTolerance);
  EXPECT_NEAR(actual.green, expected.green, kTolerance);
  EXPECT_NEAR(actual.blue, expected.blue, kTolerance);
}

// With red highest, hue is (green - blue) / spread / 6, plus 1 if negative: {1, 0, 0.5} gives
// -1/12, so 11/12. The last two cases lie under small limits, where noise would otherwise decide
// the hue: the nearly grey one would come out as green.
TEST(RgbToHsv, KnownColours) {
  const std::vector<ColourCase> cases = {
      {"black", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"white", {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
      {"grey", {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f}},
      {"red", {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}},
      {"green", {0.0f, 1.0f, 0.0f}, {1.0f / 3.0f, 1.0f, 1.0f}},
      {"blue", {0.0f, 0.0f, 1.0f}, {2.0f / 3.0f, 1.0f, 1.0f}},
      {"yellow: red wins the tie with green", {1.0f, 1.0f, 0.0f}, {1.0f / 6.0f, 1.0f, 1.0f}},
      {"cyan: green wins the tie with blue", {0.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f}},
      {"magenta: red wins the tie with blue", {1.0f, 0.0f, 1.0f}, {5.0f / 6.0f, 1.0f, 1.0f}},
      {"red above blue above green wraps", {1.0f, 0.0f, 0.5f}, {11.0f / 12.0f, 1.0f, 1.0f}},
      {"orange", {0.5f, 0.25f, 0.0f}, {1.0f / 12.0f, 1.0f, 0.5f}},
      {"too dark for a hue or saturation", {0.0000008f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0000008f}},
      {"too flat for a hue", {0.5f, 0.5000005f, 0.5f}, {0.0f, 0.000001f, 0.5000005f}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.label);
    const color::Hsv hsv = color::RgbToHsv(c.rgb);
    EXPECT_NEAR(hsv.hue, c.hsv.hue, kTolerance);
    EXPECT_NEAR(hsv.saturation, c.hsv.saturation, kTolerance);
    // Compared more tightly than the others: within 1e-6, a value of 0 would pass for the
    // 0.0000008 case.
    EXPECT_FLOAT_EQ(hsv.value, c.hsv.value);
  }
}

// Hue counts modulo 1, so -1/3 equals 2/3. For orange, 1/12 is half way through the first sixth,
// which puts green at half of the value, 0.25.
TEST(HsvToRgb, KnownColours) {
  const std::vector<ColourCase> cases = {
      {"hue 0 is red", {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}},
      {"hue 1 is red as well", {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
      {"hue 2 wraps to red", {1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}},
      {"hue 1/6 is yellow", {1.0f, 1.0f, 0.0f}, {1.0f / 6.0f, 1.0f, 1.0f}},
      {"hue 1/3 is green", {0.0f, 1.0f, 0.0f}, {1.0f / 3.0f, 1.0f, 1.0f}},
      {"hue 2/3 is blue", {0.0f, 0.0f, 1.0f}, {2.0f / 3.0f, 1.0f, 1.0f}},
      {"negative hue wraps", {0.0f, 0.0f, 1.0f}, {-1.0f / 3.0f, 1.0f, 1.0f}},
      {"saturation 0 is grey of the value", {0.4f, 0.4f, 0.4f}, {0.7f, 0.0f, 0.4f}},
      {"value 0 is black", {0.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.0f}},
      {"half saturation lifts the other channels", {1.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}},
      {"orange", {0.5f, 0.25f, 0.0f}, {1.0f / 12.0f, 1.0f, 0.5f}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectRgbNear(color::HsvToRgb(c.hsv), c.rgb);
  }
}

TEST(ColourConversion, RoundTripThroughHsvKeepsTheColour) {
  const std::vector<float> levels = {0.0f, 0.1f, 0.35f, 0.5f, 0.8f, 1.0f};
  for (float red : levels) {
    for (float green : levels) {
      for (float blue : levels) {
        SCOPED_TRACE(testing::Message() << red << ", " << green << ", " << blue);
        const color::Rgb rgb{red, green, blue};
        // Greys lose their hue on the way but still return intact, because at saturation 0 the hue
        // has no effect.
        ExpectRgbNear(color::HsvToRgb(color::RgbToHsv(rgb)), rgb);
      }
    }
  }
}

}  // namespace
