// Frames with the inputs a careless or broken host may send: extreme viewports, nonsense
// texture records, a framebuffer that does not exist, values far outside every range. Each
// frame answers success or the failure value, and the context stays usable.
#include <gtest/gtest.h>

#include <cmath>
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

fxhost::Picture Grey(int width, int height) {
  return fxhost::Picture{width, height,
                         std::vector<std::uint8_t>(static_cast<size_t>(width * height * 4), 120)};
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

  // One frame of the instance with the host's viewport as given, into the small host output.
  FFUInt32 Frame(FFInstanceID instance, FFGLTextureStruct record, FFUInt32 framebuffer,
                 const FFGLViewportStruct& viewport) {
    FFGLTextureStruct* inputs[] = {&record};
    const ProcessOpenGLStruct frame{1, inputs, framebuffer};
    glBindFramebuffer(GL_FRAMEBUFFER, runner_.OutputFramebuffer());
    glViewport(0, 0, static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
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

TEST_F(HostileInputTest, ExtremeViewportsRenderOrFailCleanly) {
  const FFGLViewportStruct viewports[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 8192, 8192}, {0, 0, 8192, 1}};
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
      {7, 3, 8, 4, texture},                                 // odd picture in a padded allocation
      {64, 64, 16, 16, texture},                             // allocation smaller than the picture
      {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, texture},             // sizes beyond any texture
      {kHostSide, kHostSide, 0, 0, texture},                 // no allocation size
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
