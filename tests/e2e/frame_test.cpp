// Live frames through the loaded plugin, as a host drives it: instantiate on the EGL context,
// set parameters by index, process frames into a host framebuffer and read it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::Picture;

// Option values travel as floats, as number parameters do. This one and kEverywhere are meant for
// "Blur Area", while kKeep belongs to "Outside": kOutsideCrop and kKeep are both 1 but are choices
// of different parameters.
constexpr float kOutsideCrop = 1.0f;
constexpr float kEverywhere = 3.0f;
constexpr float kKeep = 1.0f;

Picture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
  return picture;
}

// Sums the absolute differences of the four channels, alpha included, so 0 means identical pixels
// and 1020 is the largest result. Both pointers must have four readable bytes; the bytes widen to
// int before the subtraction, so it cannot wrap.
int Difference(const std::uint8_t* a, const std::uint8_t* b) {
  int sum = 0;
  for (int c = 0; c < 4; ++c) sum += std::abs(a[c] - b[c]);
  return sum;
}

// Names of every texture that exists in the context.
std::set<GLuint> LiveTextures() {
  std::set<GLuint> names;
  // GL has no call that lists its textures, so each name is probed. Name 0 is never a texture, and
  // a name of 4096 or above would go unnoticed.
  for (GLuint name = 1; name < 4096; ++name) {
    if (glIsTexture(name)) names.insert(name);
  }
  return names;
}

// Holds one host side at a time and the instances drawing into it. A test calls Start first, then
// Set and Render or Process; TearDown ends whatever instances are still listed, then releases the
// host side.
class FrameTest : public HostTest {
 protected:
  void TearDown() override {
    for (FFInstanceID instance : instances_) Plugin().Deinstantiate(instance);
    runner_.Release();
  }

  // Makes the host side (input picture, output of the viewport size) and one instance.
  FFInstanceID Start(const Picture& picture, int outputWidth, int outputHeight, int allocatedWidth = 0,
                     int allocatedHeight = 0) {
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method must return an instance.
    EXPECT_TRUE(runner_.Create(picture, allocatedWidth, allocatedHeight, outputWidth, outputHeight, &error))
        << error;
    // Taken after the runner has made its textures and before the instance exists, so that
    // textures made during instantiation also count as the plugin's.
    hostTextures_ = LiveTextures();
    FFInstanceID instance = HostTest::Start(runner_, {});
    instances_.push_back(instance);
    return instance;
  }

  Picture Render(FFInstanceID instance) { return HostTest::Render(runner_, instance); }

  // Sizes of the textures the plugin made beyond those the host made, smallest first.
  std::multiset<std::pair<int, int>> PluginTextureSizes() {
    // A multiset, because two targets may share a size: the balanced gaussian has 480x270 twice,
    // which a set would merge into one.
    std::multiset<std::pair<int, int>> sizes;
    for (GLuint name : LiveTextures()) {
      if (hostTextures_.count(name) != 0) continue;
      GLint width = 0;
      GLint height = 0;
      // The size queries read whichever texture is bound to the active unit, so each one has to be
      // bound first. The method ends with 0 bound there.
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      sizes.insert({width, height});
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return sizes;
  }

  fxhost::FrameRunner runner_;
  std::vector<FFInstanceID> instances_;
  std::set<GLuint> hostTextures_;
};

TEST_F(FrameTest, DefaultParametersLeaveThePictureUnchanged) {
  // Odd, unequal sides make a half-pixel shift or swapped axes show up in the exact comparison.
  const Picture picture = DetailedPicture(61, 37, 5);
  const Picture output = Render(Start(picture, 61, 37));
  EXPECT_EQ(output.rgba, picture.rgba);
}

TEST_F(FrameTest, IntegerCropEdgesGiveWholeColumnsAndRows) {
  const Picture picture = DetailedPicture(64, 40, 4);
  FFInstanceID instance = Start(picture, 64, 40);
  // Top and bottom crossed: the box still spans rows 10 to 29.
  Set(instance, {{"Left.Crop", 0.25f}, {"Right.Crop", 0.75f}, {"Top.Crop", 0.75f}, {"Bot.Crop", 0.25f}});
  const Picture output = Render(instance);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) {
      // 0.25 and 0.75 of 64 columns are 16 and 48; of 40 rows, 10 and 30. The far edges are
      // exclusive.
      const bool inside = x >= 16 && x < 48 && y >= 10 && y < 30;
      const std::uint8_t transparent[4] = {0, 0, 0, 0};
      ASSERT_EQ(Difference(output.At(x, y), inside ? picture.At(x, y) : transparent), 0) << x << "," << y;
    }
  }
}

TEST_F(FrameTest, CutOutWithoutFillLeavesTransparentBlackAndKeepShowsThePicture) {
  const Picture picture = DetailedPicture(32, 32, 4);
  FFInstanceID instance = Start(picture, 32, 32);
  // The left edge falls at column 16 of 32, so x = 3 is cut out and x = 20 is kept.
  Set(instance, {{"Left.Crop", 0.5f}, {"Fill Opacity", 0.0f}});
  Picture output = Render(instance);
  const std::uint8_t transparent[4] = {0, 0, 0, 0};
  EXPECT_EQ(Difference(output.At(3, 3), transparent), 0);
  EXPECT_EQ(Difference(output.At(20, 3), picture.At(20, 3)), 0);

  // The crop is not sent again: the instance keeps its earlier values, and only what happens to
  // the cut-out part changes.
  Set(instance, {{"Outside", kKeep}});
  output = Render(instance);
  EXPECT_EQ(output.rgba, picture.rgba);
}

TEST_F(FrameTest, ZeroViewportCountsAsOnePixel) {
  FFInstanceID instance = Start(DetailedPicture(8, 8, 2), 0, 0);
  ASSERT_NE(instance, nullptr);
  Set(instance, {{"Blur Area", kEverywhere}, {"Blur Amount", 1.0f}});
  // Only the status is checked, as an output of no area has no pixels to compare.
  EXPECT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
}

TEST_F(FrameTest, PaddedInputIsReadOnlyInsideThePicture) {
  // Grey inside a magenta-padded allocation: blurring must not pull magenta in.
  const Picture picture = Solid(64, 32, 128, 128, 128);
  FFInstanceID instance = Start(picture, 64, 32, 128, 64);
  EXPECT_EQ(Render(instance).rgba, picture.rgba);
  for (float quality : {0.0f, 1.0f, 2.0f}) {
    Set(instance, {{"Blur Area", kEverywhere}, {"Blur Amount", 1.0f}, {"Blur Quality", quality}});
    // An even grey stays the same under any blur, so only rounding may differ: the limit of 4
    // allows one step per channel. Full magenta differs from this grey by 382, so even a 2% share
    // of it would exceed the limit.
    const Picture output = Render(instance);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x)
        ASSERT_LE(Difference(output.At(x, y), picture.At(x, y)), 4) << x << "," << y;
    }
  }
}

TEST_F(FrameTest, EveryTreatmentChangesOnlyTheTreatedArea) {
  const Picture picture = DetailedPicture(96, 64, 3);
  FFInstanceID instance = Start(picture, 96, 64);
  // "Outside" is set to keep the picture there. With the outside cut away, its change would be
  // large even for a treatment that did nothing.
  Set(instance, {{"Left.Crop", 0.25f},
                 {"Right.Crop", 0.75f},
                 {"Top.Crop", 0.25f},
                 {"Bot.Crop", 0.75f},
                 {"Blur Area", kOutsideCrop},
                 {"Blur Amount", 0.6f},
                 {"Outside", kKeep}});
  for (int type = 0; type <= 24; ++type) {
    Set(instance, {{"Blur Type", static_cast<float>(type)}});
    const Picture output = Render(instance);
    int insideChange = 0;
    int outsideChange = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) {
        // 0.25 and 0.75 of 96 columns are 24 and 72; of 64 rows, 16 and 48.
        const bool inside = x >= 24 && x < 72 && y >= 16 && y < 48;
        (inside ? insideChange : outsideChange) += Difference(output.At(x, y), picture.At(x, y));
      }
    }
    EXPECT_EQ(insideChange, 0) << "type " << type;
    // The box covers 48x32 of the 6144 pixels, leaving 4608 outside, so the change must average
    // more than 1.33 per treated pixel.
    EXPECT_GT(outsideChange, 96 * 64) << "type " << type;
  }
}

// One blur setting at one output size, with the textures expected after a single frame. The order
// within sizes doesn't matter to the comparison.
struct PrepassSizeCase {
  const char* name;
  int width;
  int height;
  float type;
  float amount;
  float quality;
  std::multiset<std::pair<int, int>> sizes;  // downsample steps, pyramid levels, output
};

TEST_F(FrameTest, PrepassRenderTargetSizes) {
  // Each pyramid level halves the one before and rounds down: 135 rows give 67, then 33. The
  // output is an eighth, a quarter or half of the viewport's sides for quality 0, 1 or 2, so
  // 1920x1080 gives 240x135, 480x270 or 960x540.
  const std::vector<PrepassSizeCase> cases = {
      {"gaussian balanced",
       1920,
       1080,
       0,
       0.3f,
       1,
       {{480, 270}, {240, 135}, {120, 67}, {60, 33}, {480, 270}}},
      {"gaussian fast", 1920, 1080, 0, 0.3f, 0, {{480, 270}, {240, 135}, {120, 67}, {60, 33}, {240, 135}}},
      {"gaussian high",
       1920,
       1080,
       0,
       0.3f,
       2,
       {{960, 540}, {480, 270}, {240, 135}, {120, 67}, {60, 33}, {960, 540}}},
      {"box balanced", 1920, 1080, 1, 0.3f, 1, {{480, 270}, {480, 270}}},
      {"gaussian 4k at full amount",
       3840,
       2160,
       0,
       1.0f,
       1,
       {{960, 540}, {480, 270}, {240, 135}, {120, 67}, {60, 33}, {30, 16}, {15, 8}, {960, 540}}},
  };
  for (const PrepassSizeCase& c : cases) {
    // The input stays 64x64 in each case, which shows that target sizes follow the output and not
    // the picture.
    FFInstanceID instance = Start(Solid(64, 64, 90, 90, 90), c.width, c.height);
    Set(instance, {{"Blur Area", kEverywhere},
                   {"Blur Type", c.type},
                   {"Blur Amount", c.amount},
                   {"Blur Quality", c.quality}});
    ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS) << c.name;
    EXPECT_EQ(PluginTextureSizes(), c.sizes) << c.name;
    Plugin().Deinstantiate(instance);
    // The instance has just been ended, so it must leave the list or TearDown would end it a
    // second time. If the ASSERT above returns early, it is still listed and TearDown ends it.
    instances_.clear();
    runner_.Release();
  }
}

TEST_F(FrameTest, CellTreatmentsMakeNoTargetsAndReleaseExistingOnes) {
  FFInstanceID instance = Start(DetailedPicture(64, 48, 4), 64, 48);
  Set(instance, {{"Blur Area", kEverywhere}, {"Blur Type", 7}});
  ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
  EXPECT_TRUE(PluginTextureSizes().empty());

  Set(instance, {{"Blur Type", 0}});
  ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
  EXPECT_FALSE(PluginTextureSizes().empty());

  for (float cellType : {8.0f, 18.0f, 19.0f, 24.0f}) {
    // The previous round released the targets, so they are made anew here; without this step the
    // later cell types would pass with nothing to release.
    Set(instance, {{"Blur Type", 0}});
    ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
    Set(instance, {{"Blur Type", cellType}});
    ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
    EXPECT_TRUE(PluginTextureSizes().empty()) << cellType;
  }
}

TEST_F(FrameTest, HostFramebufferAndViewportAreBoundAgainAfterAPrepass) {
  FFInstanceID instance = Start(DetailedPicture(64, 48, 4), 64, 48);
  Set(instance, {{"Blur Area", kEverywhere}, {"Blur Type", 1}});
  FFGLTextureStruct record = runner_.InputRecord();
  FFGLTextureStruct* inputs[] = {&record};
  // The frame goes straight to the plugin instead of through runner_.Process, so the bindings read
  // afterwards are the ones the plugin left. It holds pointers to the local record and array,
  // which must outlive the call.
  const ProcessOpenGLStruct frame{1, inputs, runner_.OutputFramebuffer()};
  glBindFramebuffer(GL_FRAMEBUFFER, runner_.OutputFramebuffer());
  glViewport(0, 0, 64, 48);
  ASSERT_EQ(Plugin().ProcessFrame(instance, &frame), FF_SUCCESS);
  GLint framebuffer = 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Unbinds only after both queries; earlier, it would overwrite the binding under test.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(static_cast<GLuint>(framebuffer), runner_.OutputFramebuffer());
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 64, 48}));
}

TEST_F(FrameTest, MissingInputAnswersFailureAndDrawsNothing) {
  FFInstanceID instance = Start(DetailedPicture(16, 16, 2), 16, 16);
  // A green background makes any drawing or clearing by the plugin visible. One comparison after
  // all four failing calls covers them together, since nothing in between resets the output.
  runner_.ClearOutput(0.0f, 1.0f, 0.0f, 1.0f);
  const Picture before = runner_.ReadOutput();

  // Changes the runner's own record through a reference, so the next Process passes a texture
  // handle of 0.
  runner_.InputRecord().Handle = 0;
  EXPECT_EQ(runner_.Process(Plugin(), instance), FF_FAIL);
  const ProcessOpenGLStruct noInputs{0, nullptr, runner_.OutputFramebuffer()};
  EXPECT_EQ(Plugin().ProcessFrame(instance, &noInputs), FF_FAIL);
  FFGLTextureStruct* nullInput[] = {nullptr};
  const ProcessOpenGLStruct nullEntry{1, nullInput, runner_.OutputFramebuffer()};
  EXPECT_EQ(Plugin().ProcessFrame(instance, &nullEntry), FF_FAIL);
  EXPECT_EQ(Plugin().ProcessFrame(instance, nullptr), FF_FAIL);
  EXPECT_EQ(runner_.ReadOutput().rgba, before.rgba);
}

TEST_F(FrameTest, FramesAfterAResizeUseTheNewSize) {
  const Picture picture = DetailedPicture(64, 64, 4);
  FFInstanceID instance = Start(picture, 64, 64);
  Set(instance, {{"Left.Crop", 0.5f}, {"Blur Area", kOutsideCrop}, {"Blur Type", 0}});
  // Draws once at 64x64 so that the instance already holds targets of the old size when the resize
  // comes.
  ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);

  std::string error;
  ASSERT_TRUE(runner_.ResizeOutput(32, 16, &error)) << error;
  // The runner resizes first, because the viewport handed to the plugin is read from it.
  ASSERT_EQ(Plugin().Resize(instance, runner_.Viewport()), FF_SUCCESS);
  const Picture output = Render(instance);
  const std::uint8_t transparent[4] = {0, 0, 0, 0};
  // The edge at 0.5 now falls at column 16 of 32. Each column must be transparent exactly when it
  // lies left of that; an edge left at the old column 32 would make the whole row transparent.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(Difference(output.At(x, 8), transparent) == 0, x < 16) << x;
}

TEST_F(FrameTest, BlurMotionAnimatesTheGlassOnlyWhenSet) {
  FFInstanceID instance = Start(DetailedPicture(64, 64, 3), 64, 64);
  Set(instance, {{"Blur Area", kEverywhere}, {"Blur Type", 15}, {"Blur Amount", 0.5f}});
  const Picture still = Render(instance);
  // Two equal frames show that the glass stands still by default, so the difference after the next
  // Set comes from "Blur Motion" and not from drift between frames.
  EXPECT_EQ(Render(instance).rgba, still.rgba);
  Set(instance, {{"Blur Motion", 1.0f}});
  EXPECT_NE(Render(instance).rgba, still.rgba);
}

}  // namespace
}  // namespace vmtest
