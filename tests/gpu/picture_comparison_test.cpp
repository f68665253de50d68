// The float-target picture comparison the shader tests rest on: a 0/0 or an x/0 in a shader
// must fail it, whatever the expected value, while finite values compare within the tolerance.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

constexpr float kTolerance = 1e-3f;
constexpr float kGrey = 0.5f;
constexpr int kSide = 1;  // one pixel, one reported failure

// The quotient in red, grey elsewhere; the uniforms keep the compiler from folding it.
constexpr const char* kQuotientBody = R"glsl(
out vec4 fragColor;
uniform float uNumerator;
uniform float uDenominator;
void main() { fragColor = vec4(uNumerator / uDenominator, 0.5, 0.5, 0.5); }
)glsl";

class PictureComparisonTest : public GlTest {};

TEST_F(PictureComparisonTest, DrawnNansAndInfinitiesNeverMatchAndFiniteValuesMatchWithinTheTolerance) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float numerator;
    float denominator;
    float expected;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"0/0 (NaN) against 0", 0.0f, 0.0f, 0.0f, false},
      {"0/0 against NaN", 0.0f, 0.0f, nan, false},
      {"1/0 (infinity) against the largest float", 1.0f, 0.0f, std::numeric_limits<float>::max(), false},
      {"1/0 against infinity", 1.0f, 0.0f, inf, false},
      {"-1/0 against minus infinity", -1.0f, 0.0f, -inf, false},
      {"1/4 against NaN", 1.0f, 4.0f, nan, false},
      {"1/4 against 0.25", 1.0f, 4.0f, 0.25f, true},
      {"1/4 against 0.25 and half the tolerance", 1.0f, 4.0f, 0.25f + 0.5f * kTolerance, true},
      {"1/4 against 0.25 and twice the tolerance", 1.0f, 4.0f, 0.25f + 2.0f * kTolerance, false},
  };
  TestProgram program(kQuotientBody);
  ASSERT_TRUE(program.ok());
  Canvas canvas(kSide, kSide);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image drawn = canvas.Draw(program.program(), [&c](fx::ShaderProgram& p) {
      p.SetUniform1f("uNumerator", c.numerator);
      p.SetUniform1f("uDenominator", c.denominator);
    });
    const Image expected = PictureOf(kSide, kSide, [&c](int, int) {
      return Rgba{c.expected, kGrey, kGrey, kGrey};
    });
    if (c.matches) {
      ExpectImagesNear(drawn, expected, kTolerance);
    } else {
      EXPECT_NONFATAL_FAILURE(ExpectImagesNear(drawn, expected, kTolerance), "channel 0");
    }
  }
}

}  // namespace
}  // namespace vmtest
