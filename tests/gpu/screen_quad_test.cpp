/*
 * Draws fx::ScreenQuad with a shader that writes uv as red and green, so each pixel read back
 * tells which texture coordinate the quad gave to that pixel's centre. This checks orientation and
 * coverage for normal and flipped quads. Other tests call Draw or Create directly to check which
 * bindings they leave, that an empty quad draws nothing, and that a failed Create gives back what
 * it made.
 */
#include "fx/scoped_bindings.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

constexpr const char* kUvAsColour =
    "in vec2 uv; out vec4 fragColor; void main() { fragColor = vec4(uv, 0.0, 1.0); }";

class ScreenQuadTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ClearGlErrors();
  }
};

TEST_F(ScreenQuadTest, NormalQuadPutsUvOriginAtBottomLeft) {
  TestProgram program(kUvAsColour);
  ASSERT_TRUE(program.ok());
  Canvas canvas(4, 4);
  const Image image = canvas.Draw(program.program());
  // Samples fall on pixel centres: (0 + 0.5) / 4 is 0.125 and (3 + 0.5) / 4 is 0.875. The
  // tolerance is far below one 8-bit step.
  EXPECT_NEAR(image.At(0, 0).r, 0.125f, 1e-6);
  EXPECT_NEAR(image.At(0, 0).g, 0.125f, 1e-6);
  EXPECT_NEAR(image.At(3, 0).r, 0.875f, 1e-6);
  EXPECT_NEAR(image.At(0, 3).g, 0.875f, 1e-6);
}

GLint Integer(GLenum query) {
  GLint value = -1;
  glGetIntegerv(query, &value);
  return value;
}

// Draws the uv program over a fresh quad of the given orientation.
Image DrawUv(bool flip, int width, int height) {
  TestProgram program(kUvAsColour);
  // ASSERT_TRUE needs a function returning void, so failures here are recorded and the drawing
  // goes on.
  EXPECT_TRUE(program.ok());
  Canvas canvas(width, height);
  // The canvas comes with a quad already made; it is released first so that Create can replace it
  // in the wanted orientation.
  canvas.quad().Release();
  EXPECT_TRUE(canvas.quad().Create(flip));
  return canvas.Draw(program.program());
}

// r and g are the values of the normal quad. The flipped one is expected to keep r and read 1 - g:
// 0.75 instead of 0.25 at the bottom left.
struct CornerCase {
  const char* name;
  int x, y;
  float r, g;
};

// Black bottom-left, red bottom-right, green top-left, yellow top-right (pixel centres of 2x2).
const CornerCase kCorners[] = {
    {"bottom-left black", 0, 0, 0.25f, 0.25f},
    {"bottom-right red", 1, 0, 0.75f, 0.25f},
    {"top-left green", 0, 1, 0.25f, 0.75f},
    {"top-right yellow", 1, 1, 0.75f, 0.75f},
};

TEST_F(ScreenQuadTest, CornerColoursOfBothOrientations) {
  const Image normal = DrawUv(false, 2, 2);
  const Image flipped = DrawUv(true, 2, 2);
  for (const CornerCase& c : kCorners) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(normal.At(c.x, c.y).r, c.r);
    EXPECT_FLOAT_EQ(normal.At(c.x, c.y).g, c.g);
    EXPECT_FLOAT_EQ(flipped.At(c.x, c.y).r, c.r);
    EXPECT_FLOAT_EQ(flipped.At(c.x, c.y).g, 1.0f - c.g) << "flip turns v upside down";
  }
}

TEST_F(ScreenQuadTest, QuadCoversEveryPixelWithInterpolatedUv) {
  // Unequal sides expose swapped axes. In the bottom row v is 0.5 / 5 = 0.1, or 0.9 when flipped.
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "flipped" : "normal");
    const Image image = DrawUv(flip, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const float v = (static_cast<float>(y) + 0.5f) / kHeight;
        EXPECT_NEAR(image.At(x, y).r, (static_cast<float>(x) + 0.5f) / kWidth, 1e-6);
        EXPECT_NEAR(image.At(x, y).g, flip ? 1.0f - v : v, 1e-6);
        EXPECT_EQ(image.At(x, y).a, 1.0f);
      }
    }
  }
}

TEST_F(ScreenQuadTest, CreateAndDrawLeaveBufferAndVertexArrayUnbound) {
  TestProgram program(kUvAsColour);
  ASSERT_TRUE(program.ok());
  Canvas canvas(2, 2);
  fx::ScreenQuad quad;
  ASSERT_TRUE(quad.Create(false));
  EXPECT_NE(quad.VertexArray(), 0u);
  EXPECT_NE(quad.VertexBuffer(), 0u);
  EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), 0);

  glBindFramebuffer(GL_FRAMEBUFFER, canvas.target().Framebuffer());
  {
    ffglex::ScopedProgramBinding bound(program.program().GetProgramID());
    quad.Draw();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  quad.Release();
}

// Clears the canvas to a marker colour, draws the quad under test over it and reports whether
// the marker survived everywhere.
bool DrawLeavesCanvasUntouched(Canvas& canvas, fx::ShaderProgram& program, const fx::ScreenQuad& quad) {
  // The uv shader writes blue 0 and alpha 1, so no pixel it touches can equal the marker in all
  // four components.
  constexpr float kMarker = 0.5f;
  glBindFramebuffer(GL_FRAMEBUFFER, canvas.target().Framebuffer());
  glViewport(0, 0, canvas.target().Width(), canvas.target().Height());
  glClearColor(kMarker, kMarker, kMarker, kMarker);
  glClear(GL_COLOR_BUFFER_BIT);
  {
    ffglex::ScopedProgramBinding bound(program.GetProgramID());
    // Counting begins after the program is bound. GL 1.1 draw calls escape the count, which is why
    // the pixels are checked too.
    GlCallCounter counter;
    quad.Draw();
    EXPECT_EQ(counter.Total(), 0);
  }
  const Image image =
      ReadPixels(canvas.target().Framebuffer(), canvas.target().Width(), canvas.target().Height());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (float value : image.rgba) {
    if (value != kMarker) return false;
  }
  return true;
}

TEST_F(ScreenQuadTest, DrawOfAnEmptyQuadIsNothing) {
  TestProgram program(kUvAsColour);
  ASSERT_TRUE(program.ok());
  Canvas canvas(3, 3);

  fx::ScreenQuad neverCreated;
  EXPECT_TRUE(DrawLeavesCanvasUntouched(canvas, program.program(), neverCreated));

  fx::ScreenQuad released;
  ASSERT_TRUE(released.Create(false));
  released.Release();
  EXPECT_EQ(released.VertexArray(), 0u);
  EXPECT_EQ(released.VertexBuffer(), 0u);
  EXPECT_TRUE(DrawLeavesCanvasUntouched(canvas, program.program(), released));
}

TEST_F(ScreenQuadTest, ReleaseTwiceIsHarmlessAndCreateWorksAgain) {
  Canvas canvas(2, 2);
  canvas.quad().Release();
  canvas.quad().Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(canvas.quad().Create(false));

  TestProgram program(kUvAsColour);
  ASSERT_TRUE(program.ok());
  const Image image = canvas.Draw(program.program());
  // Centre of the top right pixel of 2 x 2: 1.5 / 2 = 0.75.
  EXPECT_FLOAT_EQ(image.At(1, 1).r, 0.75f);
  EXPECT_FLOAT_EQ(image.At(1, 1).g, 0.75f);
}

// Reports zero for each name asked for, as if GL had none to give. GLAPIENTRY must match the
// calling convention of the function pointer it replaces.
void GLAPIENTRY GenNoVertexArrays(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}

TEST_F(ScreenQuadTest, CreateFailsCleanlyWhenGlHandsOutNameZero) {
  fx::ScreenQuad quad;
  ScopedGlOverride<&__glewGenVertexArrays> noVertexArrays(&GenNoVertexArrays);
  GlCallCounter counter;
  EXPECT_FALSE(quad.Create(false));
  EXPECT_EQ(quad.VertexArray(), 0u);
  EXPECT_EQ(quad.VertexBuffer(), 0u);
  // The buffer is generated even though no vertex array was, then deleted, and nothing is uploaded
  // to it.
  EXPECT_EQ(counter.Count("glGenBuffers"), 1);
  EXPECT_EQ(counter.Count("glDeleteBuffers"), 1) << "the buffer that was made is given back";
  EXPECT_EQ(counter.Count("glBufferData"), 0);
}

}  // namespace
}  // namespace vmtest
