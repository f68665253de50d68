/*
 * Exercises fx::RenderTarget on a live GL context: sizing, blank creation, reuse, recreation,
 * failure and release. Tests mostly size a target through the local EnsureSize helper, then
 * compare the target's accessors with what GL reports and with the pixels read back. Where a test
 * needs an exact call count or watches the caller's state, it opens the pass scope itself, to tell
 * the scope's work from the target's.
 */
#include "fx/render_target.h"

#include <array>

#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

// TearDown releases target_ even when an ASSERT has left the test early, then drains GL errors,
// which the depth format test raises on purpose.
class RenderTargetTest : public GlTest {
 protected:
  void TearDown() override {
    target_.Release();
    ClearGlErrors();
  }

  fx::RenderTarget target_;
};

// EnsureSize as a frame makes it: inside a pass scope, which puts back what it changed.
bool EnsureSize(fx::RenderTarget& target, GLint width, GLint height, GLint format) {
  fx::PassStateScope passes;
  return target.EnsureSize(width, height, format, passes);
}

// Reads level 0 through the active unit and leaves that unit without a 2D texture. GL writes
// nothing when a query fails, so -1 survives and fails the comparison.
GLint TextureLevelParameter(GLuint texture, GLenum parameter) {
  GLint value = -1;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

GLint TextureParameter(GLuint texture, GLenum parameter) {
  GLint value = -1;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

GLint Integer(GLenum query) {
  GLint value = -1;
  glGetIntegerv(query, &value);
  return value;
}

// glClear obeys the scissor box and colour mask, so this fills the whole target only while both
// are at their defaults. The clear colour stays changed.
void Fill(const fx::RenderTarget& target, float r, float g, float b, float a) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// True when every pixel of the target reads (r, g, b, a) within tolerance.
::testing::AssertionResult ReadsEverywhere(const fx::RenderTarget& target, std::array<float, 4> expected,
                                           float tolerance = 0.0f) {
  const Image image = ReadPixels(target.Framebuffer(), target.Width(), target.Height());
  // The image is a flat run of RGBA components, so i % 4 selects the channel: component 6 is the
  // blue of the second pixel.
  for (size_t i = 0; i < image.rgba.size(); ++i) {
    if (!ChannelsNear(image.rgba[i], expected[i % 4], tolerance)) {
      return ::testing::AssertionFailure() << "component " << i << " reads " << image.rgba[i];
    }
  }
  return ::testing::AssertionSuccess();
}

struct SizeCase {
  GLint width, height;
  GLint expectedWidth, expectedHeight;
};

// Each dimension is raised to 1 on its own: -3 x 4 becomes 1 x 4. The last two rows pass through
// unchanged.
const SizeCase kSizes[] = {
    {0, -5, 1, 1}, {-3, 4, 1, 4}, {3, 0, 3, 1}, {640, 360, 640, 360}, {1, 1, 1, 1},
};

TEST_F(RenderTargetTest, SizesBelowOneCountAsOne) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    fx::RenderTarget target;
    ASSERT_TRUE(EnsureSize(target, c.width, c.height, GL_RGBA8));
    EXPECT_EQ(target.Width(), c.expectedWidth);
    EXPECT_EQ(target.Height(), c.expectedHeight);
    EXPECT_EQ(TextureLevelParameter(target.Texture(), GL_TEXTURE_WIDTH), c.expectedWidth);
    EXPECT_EQ(TextureLevelParameter(target.Texture(), GL_TEXTURE_HEIGHT), c.expectedHeight);
    target.Release();
  }
}

TEST_F(RenderTargetTest, FreshTargetIsTransparentBlackInEveryFormat) {
  for (GLint format : {GL_RGBA8, GL_RGBA16F, GL_RGBA32F}) {
    SCOPED_TRACE(format);
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);  // whatever the caller left must not leak in
    fx::RenderTarget target;
    ASSERT_TRUE(EnsureSize(target, 5, 3, format));
    EXPECT_EQ(TextureLevelParameter(target.Texture(), GL_TEXTURE_INTERNAL_FORMAT), format);
    EXPECT_TRUE(ReadsEverywhere(target, {0, 0, 0, 0}));
    target.Release();
  }
}

// GL's defaults are a mipmapping minification filter and repeat wrapping, so creation must set
// these itself. With only level 0 filled, a mipmapping filter would leave the texture incomplete.
TEST_F(RenderTargetTest, CreatedTextureFiltersLinearlyAndClampsToEdge) {
  ASSERT_TRUE(EnsureSize(target_, 4, 4, GL_RGBA8));
  EXPECT_EQ(TextureParameter(target_.Texture(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TextureParameter(target_.Texture(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(TextureParameter(target_.Texture(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TextureParameter(target_.Texture(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

// The state a caller (a host) may leave that would spoil or block a creation: another
// framebuffer and viewport, a clear colour, a texture on the active unit 3, a pixel-unpack buffer
// too small for the allocation, blending, a scissor box and a colour mask.
struct CallerState {
  GLint framebuffer = 0;
  std::array<GLint, 4> viewport{};
  std::array<GLfloat, 4> clearColour{};
  // Holds the enum GL reports, GL_TEXTURE0 plus the unit, not the bare number.
  GLint activeUnit = 0;
  GLint unit3Texture = 0;
  GLint unpackBuffer = 0;
  GLboolean blend = GL_FALSE;
  GLboolean scissor = GL_FALSE;
  std::array<GLboolean, 4> colourMask{};

  bool operator==(const CallerState& o) const {
    return framebuffer == o.framebuffer && viewport == o.viewport && clearColour == o.clearColour &&
           activeUnit == o.activeUnit && unit3Texture == o.unit3Texture && unpackBuffer == o.unpackBuffer &&
           blend == o.blend && scissor == o.scissor && colourMask == o.colourMask;
  }
};

CallerState ReadCallerState() {
  CallerState s;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
  glGetIntegerv(GL_VIEWPORT, s.viewport.data());
  glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour.data());
  // The active unit is saved before the switch to unit 3, because texture bindings are queried per
  // unit, and put back so that the snapshot changes nothing.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
  glActiveTexture(GL_TEXTURE3);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.unit3Texture);
  glActiveTexture(static_cast<GLenum>(s.activeUnit));
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &s.unpackBuffer);
  s.blend = glIsEnabled(GL_BLEND);
  s.scissor = glIsEnabled(GL_SCISSOR_TEST);
  glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask.data());
  return s;
}

TEST_F(RenderTargetTest, CreationUnderAnyCallerStateIsBlankAndTheScopePutsTheStateBack) {
  fx::RenderTarget other;
  ASSERT_TRUE(EnsureSize(other, 2, 2, GL_RGBA8));
  GLuint unpackBuffer = 0;
  glGenBuffers(1, &unpackBuffer);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
  // A 7 x 5 RGBA8 image needs 140 bytes. With this 16-byte buffer still bound, GL would take the
  // null pixel pointer as offset 0 into it and reject the allocation.
  glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  glBindFramebuffer(GL_FRAMEBUFFER, other.Framebuffer());
  glViewport(3, 3, 9, 9);
  glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, other.Texture());
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_SCISSOR_TEST);
  // This box would confine a clear to one pixel, and the mask below would keep green and alpha
  // unwritten, so either one left in force could spoil the blank picture.
  glScissor(0, 0, 1, 1);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
  CallerState caller = ReadCallerState();
  caller.activeUnit = GL_TEXTURE0;  // the scope works on unit 0, and leaves it active
  ClearGlErrors();

  {
    fx::PassStateScope passes;
    ASSERT_TRUE(target_.EnsureSize(7, 5, GL_RGBA8, passes));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the allocation ignores the unpack buffer";
  }
  EXPECT_TRUE(ReadCallerState() == caller) << "the caller's state after the scope";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glDeleteBuffers(1, &unpackBuffer);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_TRUE(ReadsEverywhere(target_, {0, 0, 0, 0}));
  other.Release();
}

TEST_F(RenderTargetTest, SameSizeAndFormatAgainMakesNoGlCallAndKeepsThePicture) {
  ASSERT_TRUE(EnsureSize(target_, 640, 360, GL_RGBA8));
  const GLuint framebuffer = target_.Framebuffer();
  Fill(target_, 0.0f, 1.0f, 0.0f, 1.0f);
  // The call counter does not see GL 1.1 functions such as glViewport, so this marker viewport and
  // the green picture cover what a count of zero cannot.
  glViewport(1, 2, 3, 4);
  {
    fx::PassStateScope passes;
    // Declared after the scope and so destroyed before it: the count leaves out whatever the scope
    // does on opening and closing.
    GlCallCounter counter;
    EXPECT_TRUE(target_.EnsureSize(640, 360, GL_RGBA8, passes));
    EXPECT_EQ(counter.Total(), 0);
  }
  EXPECT_EQ(target_.Framebuffer(), framebuffer);
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{1, 2, 3, 4})) << "a kept target leaves GL state alone";
  EXPECT_TRUE(ReadsEverywhere(target_, {0, 1, 0, 1}));
}

// Both requests, 0 x -5 and then -1 x 0, clamp to 1 x 1. Reuse must be decided on the clamped
// size; raw arguments would differ from the stored one.
TEST_F(RenderTargetTest, ZeroSizeAgainIsTheSameOneByOneTarget) {
  ASSERT_TRUE(EnsureSize(target_, 0, -5, GL_RGBA8));
  fx::PassStateScope passes;
  GlCallCounter counter;
  EXPECT_TRUE(target_.EnsureSize(-1, 0, GL_RGBA8, passes));
  EXPECT_EQ(counter.Total(), 0);
}

struct ChangeCase {
  const char* name;
  GLint width, height, format;
};

// Each row differs from the 640 x 360 GL_RGBA8 starting point in one property, so an overlooked
// property fails under its name.
const ChangeCase kChanges[] = {
    {"format", 640, 360, GL_RGBA16F},
    {"width", 641, 360, GL_RGBA8},
    {"height", 640, 359, GL_RGBA8},
};

TEST_F(RenderTargetTest, ChangedSizeOrFormatRecreatesTheTargetBlank) {
  for (const ChangeCase& c : kChanges) {
    SCOPED_TRACE(c.name);
    fx::RenderTarget target;
    ASSERT_TRUE(EnsureSize(target, 640, 360, GL_RGBA8));
    Fill(target, 1.0f, 1.0f, 1.0f, 1.0f);
    {
      GlCallCounter counter;
      ASSERT_TRUE(EnsureSize(target, c.width, c.height, c.format));
      EXPECT_EQ(counter.Count("glDeleteFramebuffers"), 1);
      EXPECT_EQ(counter.Count("glGenFramebuffers"), 1);
    }
    EXPECT_EQ(target.Width(), c.width);
    EXPECT_EQ(target.Height(), c.height);
    EXPECT_EQ(target.InternalFormat(), c.format);
    EXPECT_EQ(TextureLevelParameter(target.Texture(), GL_TEXTURE_INTERNAL_FORMAT), c.format);
    EXPECT_TRUE(ReadsEverywhere(target, {0, 0, 0, 0}));
    target.Release();
  }
}

TEST_F(RenderTargetTest, FloatFormatKeepsValuesOutsideTheUnitRange) {
  ASSERT_TRUE(EnsureSize(target_, 640, 360, GL_RGBA8));
  ASSERT_TRUE(EnsureSize(target_, 640, 360, GL_RGBA16F));
  Fill(target_, 2.5f, -0.5f, 0.25f, 1.0f);
  EXPECT_TRUE(ReadsEverywhere(target_, {2.5f, -0.5f, 0.25f, 1.0f}));
}

// A depth format cannot take RGBA pixels, so the texture gets no image and the framebuffer
// is incomplete: a real failure, not a simulated one.
constexpr GLint kUnrenderableFormat = GL_DEPTH_COMPONENT24;

// A failed attempt leaves no GL objects and a zero size but remembers the requested format. With
// size zero, a second 8 x 8 request cannot pass for a target already in place.
TEST_F(RenderTargetTest, IncompleteFramebufferLeavesTheTargetEmptyAndIsRetried) {
  EXPECT_FALSE(EnsureSize(target_, 8, 8, kUnrenderableFormat));
  EXPECT_EQ(target_.Framebuffer(), 0u);
  EXPECT_EQ(target_.Texture(), 0u);
  EXPECT_EQ(target_.Width(), 0);
  EXPECT_EQ(target_.Height(), 0);
  EXPECT_EQ(target_.InternalFormat(), kUnrenderableFormat);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);

  // Counts the second attempt alone: one framebuffer generated and one deleted, so repeated
  // failures do not pile up names.
  GlCallCounter counter;
  EXPECT_FALSE(EnsureSize(target_, 8, 8, kUnrenderableFormat));
  EXPECT_EQ(counter.Count("glGenFramebuffers"), 1) << "the same arguments try again";
  EXPECT_EQ(counter.Count("glDeleteFramebuffers"), 1);
}

TEST_F(RenderTargetTest, ReleaseOfAnEmptyTargetMakesNoGlCall) {
  GlCallCounter counter;
  target_.Release();
  target_.Release();
  EXPECT_EQ(counter.Total(), 0);
  EXPECT_EQ(target_.InternalFormat(), GL_RGBA8);
}

TEST_F(RenderTargetTest, ReleaseKeepsTheFormatForTheNextSizing) {
  ASSERT_TRUE(EnsureSize(target_, 4, 4, GL_RGBA32F));
  {
    GlCallCounter counter;
    target_.Release();
    EXPECT_EQ(counter.Count("glDeleteFramebuffers"), 1);
  }
  EXPECT_EQ(target_.Framebuffer(), 0u);
  EXPECT_EQ(target_.Texture(), 0u);
  EXPECT_EQ(target_.Width(), 0);
  EXPECT_EQ(target_.Height(), 0);
  EXPECT_EQ(target_.InternalFormat(), GL_RGBA32F);

  // The zero total is read before the counter serves again for the resizing, which generates a
  // framebuffer although size and format match the released ones.
  GlCallCounter counter;
  target_.Release();
  EXPECT_EQ(counter.Total(), 0);
  EXPECT_TRUE(EnsureSize(target_, 4, 4, target_.InternalFormat()));
  EXPECT_EQ(counter.Count("glGenFramebuffers"), 1);
}

}  // namespace
}  // namespace vmtest
