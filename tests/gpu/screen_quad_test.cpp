#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

class ScreenQuadTest : public GlTest {};

TEST_F(ScreenQuadTest, NormalQuadPutsUvOriginAtBottomLeft) {
  TestProgram program("in vec2 uv; out vec4 fragColor; void main() { fragColor = vec4(uv, 0.0, 1.0); }");
  ASSERT_TRUE(program.ok());
  Canvas canvas(4, 4);
  const Image image = canvas.Draw(program.program());
  EXPECT_NEAR(image.At(0, 0).r, 0.125f, 1e-6);
  EXPECT_NEAR(image.At(0, 0).g, 0.125f, 1e-6);
  EXPECT_NEAR(image.At(3, 0).r, 0.875f, 1e-6);
  EXPECT_NEAR(image.At(0, 3).g, 0.875f, 1e-6);
}

}  // namespace
}  // namespace vmtest
