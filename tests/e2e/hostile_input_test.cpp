// Frames with the inputs a careless or broken host may send: extreme viewports, nonsense
// texture records, a framebuffer that does not exist, values far outside every range. Each
// frame answers success or the failure value, and the context stays usable. Unusual inputs that
// are valid (a 1 x 1 viewport, a picture padded in its texture, a record without an allocation
// size) must draw their picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

constexpr float kEverywhere = 3.0f;
constexpr int kHostSide = 32;
constexpr std::uint8_t kGreyLevel = 120;
// What the host's output holds outside the viewport: no frame may draw there.
constexpr std::array<float, 4> kHostClear{0.0f, 0.25f, 0.5f, 1.0f};
constexpr std::array<std::uint8_t, 4> kHostClearBytes{0, 64, 128, 255};
// Linear filtering of a grey picture near its edges may round by a level or two; a read of the
// padding (magenta) or of anything else is far off.
constexpr int kGreyTolerance = 2;

fxhost::Picture Grey(int width, int height) {
  return fxhost::Picture{width, height,
                         std::vector<std::uint8_t>(static_cast<size_t>(width * height * 4), kGreyLevel)};
}

// "" when every pixel of the output inside the viewport is the grey picture (any treatment of a
// uniform picture gives it back) and every pixel outside is the host's clear colour; else the
// first pixel that is neither.
std::string GreyInsideViewport(const fxhost::Picture& output, const FFGLViewportStruct& viewport) {
  for (int y = 0; y < output.height; ++y) {
    for (int x = 0; x < output.width; ++x) {
      // Output rows run from the top; the viewport's y from the bottom.
      const int glY = output.height - 1 - y;
      const bool inside =
          x >= static_cast<int>(viewport.x) && x < static_cast<int>(viewport.x + viewport.width) &&
          glY >= static_cast<int>(viewport.y) && glY < static_cast<int>(viewport.y + viewport.height);
      const std::uint8_t* pixel = output.At(x, y);
      for (int c = 0; c < 4; ++c) {
        const int expected = inside ? kGreyLevel : kHostClearBytes[static_cast<size_t>(c)];
        if (std::abs(pixel[c] - expected) > (inside ? kGreyTolerance : 0)) {
          return "pixel " + std::to_string(x) + ", " + std::to_string(glY) + " channel " + std::to_string(c) +
                 " is " + std::to_string(pixel[c]) + " instead of " + std::to_string(expected);
        }
      }
    }
  }
  return "";
}

class HostileInputTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(runner_.Create(Grey(kHostSide, kHostSide), 0, 0, kHostSide, kHostSide, &error)) << error;
  }

  void TearDown() override {
    runner_.Release();
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // One frame of the instance with the host's viewport as given, into the small host output;
  // the record names framebuffer, which need not exist.
  FFUInt32 Frame(FFInstanceID instance, FFGLTextureStruct record, FFUInt32 framebuffer,
                 const FFGLViewportStruct& viewport) {
    return DrawInto(runner_.OutputFramebuffer(), {0, 0, viewport.width, viewport.height}, instance, record,
                    framebuffer);
  }

  // One frame with the output framebuffer and the host's viewport bound as a host binds them.
  static FFUInt32 DrawInto(GLuint output, const FFGLViewportStruct& viewport, FFInstanceID instance,
                           FFGLTextureStruct record, FFUInt32 recordFramebuffer) {
    FFGLTextureStruct* inputs[] = {&record};
    const ProcessOpenGLStruct frame{1, inputs, recordFramebuffer};
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    const FFUInt32 answer = Plugin().ProcessFrame(instance, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return answer;
  }

  // After whatever came before, a fresh instance still draws defaults exactly.
  void ExpectContextStillWorks() {
    FFInstanceID instance = Plugin().Instantiate(runner_.Viewport());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
    EXPECT_EQ(runner_.ReadOutput().rgba, Grey(kHostSide, kHostSide).rgba);
    Plugin().Deinstantiate(instance);
  }

  fxhost::FrameRunner runner_;
};

bool IsFFAnswer(FFUInt32 answer) { return answer == FF_SUCCESS || answer == FF_FAIL; }

struct SettingsCase {
  const char* name;
  ParamSettings settings;
};

// Settings that read the input only through the composite, which never reads beyond the picture.
const std::vector<SettingsCase> kComposedOnly = {
    {"defaults", {}},
    {"Pixelate", {{"Blur Area", kEverywhere}, {"Blur Type", 7.0f}, {"Blur Amount", 0.7f}}},
};
// Those and both pre-pass kinds.
const std::vector<SettingsCase> kWithPrepass = {
    kComposedOnly[0],
    kComposedOnly[1],
    {"Gaussian", {{"Blur Area", kEverywhere}, {"Blur Type", 0.0f}, {"Blur Amount", 1.0f}}},
    {"Box", {{"Blur Area", kEverywhere}, {"Blur Type", 1.0f}, {"Blur Amount", 1.0f}}},
};

TEST_F(HostileInputTest, ValidUnusualInputsDrawTheirPicture) {
  struct InputCase {
    const char* name;
    FFGLViewportStruct viewport;
    int pictureWidth, pictureHeight;
    int allocatedWidth, allocatedHeight;  // the texture; padded with magenta beyond the picture
    bool recordHasAllocation;             // false: the record's allocation size is 0 x 0
    const std::vector<SettingsCase>& settings;
  };
  const int side = kHostSide;
  const FFGLViewportStruct whole{0, 0, side, side};
  const InputCase cases[] = {
      {"1 x 1 viewport", {0, 0, 1, 1}, side, side, side, side, true, kWithPrepass},
      {"1 x 1 viewport at (9, 5)", {9, 5, 1, 1}, side, side, side, side, true, kWithPrepass},
      {"picture padded in its allocation", whole, side, side, 37, 35, true, kWithPrepass},
      {"odd picture in a padded allocation", whole, 7, 3, 8, 4, true, kWithPrepass},
      {"no allocation size", whole, side, side, side, side, false, kWithPrepass},
  };

  for (const InputCase& c : cases) {
    fxhost::FrameRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Create(Grey(c.pictureWidth, c.pictureHeight), c.allocatedWidth, c.allocatedHeight,
                              kHostSide, kHostSide, &error))
        << error;
    FFGLTextureStruct record = runner.InputRecord();
    if (!c.recordHasAllocation) record.HardwareWidth = record.HardwareHeight = 0;
    FFInstanceID instance = Plugin().Instantiate(c.viewport);
    ASSERT_NE(instance, nullptr) << c.name;
    for (const SettingsCase& settings : c.settings) {
      SCOPED_TRACE(std::string(c.name) + ", " + settings.name);
      Set(instance, settings.settings);
      runner.ClearOutput(kHostClear[0], kHostClear[1], kHostClear[2], kHostClear[3]);
      const GLuint output = runner.OutputFramebuffer();
      EXPECT_EQ(DrawInto(output, c.viewport, instance, record, output), FF_SUCCESS);
      EXPECT_EQ(GreyInsideViewport(runner.ReadOutput(), c.viewport), "");
    }
    EXPECT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
    runner.Release();
  }
}

TEST_F(HostileInputTest, ExtremeViewportsRenderOrFailCleanly) {
  const FFGLViewportStruct viewports[] = {{0, 0, 0, 0}, {0, 0, 8192, 8192}, {0, 0, 8192, 1}};
  for (const FFGLViewportStruct& viewport : viewports) {
    FFInstanceID instance = Plugin().Instantiate(viewport);
    ASSERT_NE(instance, nullptr) << viewport.width << " x " << viewport.height;
    for (float type : {0.0f, 1.0f, 7.0f}) {
      Set(instance, {{"Blur Area", kEverywhere}, {"Blur Type", type}, {"Blur Amount", 1.0f}});
      EXPECT_TRUE(IsFFAnswer(Frame(instance, runner_.InputRecord(), runner_.OutputFramebuffer(), viewport)))
          << viewport.width << " x " << viewport.height << " type " << type;
    }
    EXPECT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  }
  ExpectContextStillWorks();
}

TEST_F(HostileInputTest, NonsenseTextureRecordsAndFramebuffersNeverCrash) {
  const GLuint texture = runner_.InputTexture();
  const FFGLTextureStruct records[] = {
      {0, 0, 0, 0, texture},                                 // no picture at all
      {64, 64, 16, 16, texture},                             // allocation smaller than the picture
      {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, texture},             // sizes beyond any texture
      {kHostSide, kHostSide, kHostSide, kHostSide, 987654},  // a name that is no texture
  };
  const FFGLViewportStruct viewport = runner_.Viewport();
  FFInstanceID instance = Plugin().Instantiate(viewport);
  ASSERT_NE(instance, nullptr);
  for (float type : {0.0f, 1.0f, 19.0f}) {
    Set(instance, {{"Blur Area", kEverywhere}, {"Blur Type", type}, {"Blur Amount", 0.7f}});
    for (const FFGLTextureStruct& record : records) {
      for (FFUInt32 framebuffer : {runner_.OutputFramebuffer(), 987654u}) {
        EXPECT_TRUE(IsFFAnswer(Frame(instance, record, framebuffer, viewport)))
            << record.Width << " x " << record.Height << " in " << record.HardwareWidth << " x "
            << record.HardwareHeight << ", framebuffer " << framebuffer;
      }
    }
  }
  EXPECT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  ExpectContextStillWorks();
}

TEST_F(HostileInputTest, ValuesOutsideEveryRangeStillDraw) {
  const float inf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::nanf(""), inf, -inf, 3.4e38f, -3.4e38f, 1e9f, -1e9f, 2.5f, -0.5f};
  FFInstanceID instance = Plugin().Instantiate(runner_.Viewport());
  ASSERT_NE(instance, nullptr);
  for (float value : hostile) {
    for (FFUInt32 index = 0; index < Plugin().ParamCount(); ++index) {
      EXPECT_EQ(Plugin().SetFloatParam(instance, index, value), FF_SUCCESS) << index << " = " << value;
    }
    EXPECT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS) << value;
    for (FFUInt32 index = 0; index < Plugin().ParamCount(); ++index) {
      EXPECT_TRUE(std::isfinite(Plugin().GetFloatParam(instance, index))) << index << " after " << value;
    }
  }
  EXPECT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
  ExpectContextStillWorks();
}

}  // namespace
}  // namespace vmtest
