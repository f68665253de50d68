// The host's GL state around a frame. The host sets state far from the defaults (blending,
// depth test, scissor box, a program, unit 3 active, textures on units 0 and 1); after a frame
// it must find its framebuffer and viewport, program 0, units 0 and 1 unbound with unit 0
// active, and blending, depth and scissor exactly as it left them, and no GL error raised. A
// rejected frame changes nothing at all.
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "tests/support/gl_errors.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::FrameRunner;

// Wide enough for the reductions that take two downsample steps.
constexpr int kWidth = 512;
constexpr int kHeight = 288;

// The state the host cares about, read back from GL.
struct HostState {
  GLint drawFramebuffer = 0;
  GLint readFramebuffer = 0;
  std::array<GLint, 4> viewport{};
  GLint program = 0;
  GLint activeUnit = 0;
  std::array<GLint, 2> unitTextures{};  // GL_TEXTURE_2D on units 0 and 1
  GLboolean blend = GL_FALSE;
  std::array<GLint, 4> blendFunc{};  // source and destination, colour and alpha
  std::array<GLint, 2> blendEquation{};
  GLboolean depthTest = GL_FALSE;
  GLint depthFunc = 0;
  GLboolean depthMask = GL_FALSE;
  GLboolean scissorTest = GL_FALSE;
  std::array<GLint, 4> scissorBox{};

  bool operator==(const HostState& o) const {
    return drawFramebuffer == o.drawFramebuffer && readFramebuffer == o.readFramebuffer &&
           viewport == o.viewport && program == o.program && activeUnit == o.activeUnit &&
           unitTextures == o.unitTextures && blend == o.blend && blendFunc == o.blendFunc &&
           blendEquation == o.blendEquation && depthTest == o.depthTest && depthFunc == o.depthFunc &&
           depthMask == o.depthMask && scissorTest == o.scissorTest && scissorBox == o.scissorBox;
  }
};

template <typename T, size_t N>
std::ostream& operator<<(std::ostream& out, const std::array<T, N>& values) {
  out << "(";
  for (size_t i = 0; i < N; ++i) out << (i == 0 ? "" : ", ") << static_cast<long>(values[i]);
  return out << ")";
}

std::ostream& operator<<(std::ostream& out, const HostState& s) {
  return out << "framebuffers draw " << s.drawFramebuffer << " read " << s.readFramebuffer << ", viewport "
             << s.viewport << ", program " << s.program << ", active unit 0x" << std::hex << s.activeUnit
             << std::dec << ", unit textures " << s.unitTextures << ", blend " << int{s.blend} << " func "
             << s.blendFunc << " equation " << s.blendEquation << ", depth " << int{s.depthTest} << " func "
             << s.depthFunc << " mask " << int{s.depthMask} << ", scissor " << int{s.scissorTest} << " box "
             << s.scissorBox;
}

HostState ReadHostState() {
  HostState s;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
  glGetIntegerv(GL_VIEWPORT, s.viewport.data());
  glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
  for (GLint unit = 0; unit < 2; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.unitTextures[static_cast<size_t>(unit)]);
  }
  glActiveTexture(static_cast<GLenum>(s.activeUnit));
  s.blend = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendFunc[0]);
  glGetIntegerv(GL_BLEND_DST_RGB, &s.blendFunc[1]);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendFunc[2]);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendFunc[3]);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation[0]);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEquation[1]);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
  s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox.data());
  return s;
}

// The host's own objects: textures for units 0 and 1 and a program of its own.
class HostObjects {
 public:
  HostObjects() : program_("out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n") {
    for (GLuint& texture : textures_) texture = MakeTexture(4, 4, {});
  }
  ~HostObjects() { glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data()); }
  HostObjects(const HostObjects&) = delete;
  HostObjects& operator=(const HostObjects&) = delete;

  bool ok() const { return program_.ok(); }
  GLuint Texture(size_t unit) const { return textures_[unit]; }
  GLuint Program() { return program_.program().GetProgramID(); }

 private:
  std::array<GLuint, 2> textures_{};
  TestProgram program_;
};

// Sets everything the host might have set before calling the plugin.
void SetHostState(HostObjects& host, GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, kWidth, kHeight);
  glUseProgram(host.Program());
  for (GLuint unit = 0; unit < 2; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, host.Texture(unit));
  }
  glActiveTexture(GL_TEXTURE3);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(3, 5, kWidth - 10, kHeight - 20);
}

void ResetHostState() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(0);
  for (GLuint unit = 0; unit < 4; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

struct StateCase {
  const char* name;
  ParamSettings settings;
};

class GlStateTest : public HostTest {
 protected:
  void TearDown() override {
    ResetHostState();
    HostTest::TearDown();
  }
};

TEST_F(GlStateTest, AFrameLeavesOnlyWhatItMayChange) {
  const std::vector<StateCase> cases = {
      {"no pre-pass", {{"Left.Crop", 0.25f}, {"Fill Opacity", 0.5f}}},
      {"cell treatment", {{"Blur Area", 3}, {"Blur Type", 18}}},
      {"dual filter", {{"Blur Area", 1}, {"Blur Type", 0}, {"Left.Crop", 0.25f}}},
      {"dual filter, two downsample steps", {{"Blur Area", 3}, {"Blur Amount", 1.0f}, {"Blur Quality", 0}}},
      {"dual filter, four levels", {{"Blur Area", 3}, {"Blur Amount", 1.0f}, {"Blur Quality", 2}}},
      {"blur kernel", {{"Blur Area", 2}, {"Blur Type", 2}, {"Top.Crop", 0.3f}}},
      {"blur kernel, two downsample steps", {{"Blur Area", 3}, {"Blur Type", 20}, {"Blur Amount", 1.0f}}},
  };
  HostObjects host;
  ASSERT_TRUE(host.ok());
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(kWidth, kHeight), 0, 0, kWidth, kHeight, &error)) << error;
  FFGLTextureStruct input = runner.InputRecord();
  FFGLTextureStruct* inputs[] = {&input};
  const ProcessOpenGLStruct frame{1, inputs, runner.OutputFramebuffer()};

  for (const StateCase& c : cases) {
    const FFInstanceID instance = Start(runner, c.settings);
    ASSERT_NE(instance, nullptr) << c.name;
    // The first frame makes the render targets; the second reuses them.
    for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
      SetHostState(host, runner.OutputFramebuffer());
      HostState expected = ReadHostState();
      expected.program = 0;
      expected.activeUnit = GL_TEXTURE0;
      expected.unitTextures = {0, 0};
      ClearGlErrors();
      ASSERT_EQ(Plugin().ProcessFrame(instance, &frame), FF_SUCCESS) << c.name;
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name << ", frame " << frameNumber;
      EXPECT_EQ(ReadHostState(), expected) << c.name << ", frame " << frameNumber;
      ResetHostState();
    }
    Plugin().Deinstantiate(instance);
  }
  runner.Release();
}

TEST_F(GlStateTest, ARejectedFrameChangesNothing) {
  HostObjects host;
  ASSERT_TRUE(host.ok());
  FrameRunner runner;
  std::string error;
  ASSERT_TRUE(runner.Create(DetailedPicture(kWidth, kHeight), 0, 0, kWidth, kHeight, &error)) << error;
  const FFInstanceID instance = Start(runner, {{"Blur Area", 3}, {"Blur Type", 1}});
  ASSERT_NE(instance, nullptr);

  FFGLTextureStruct noHandle = runner.InputRecord();
  noHandle.Handle = 0;
  FFGLTextureStruct* noHandleInputs[] = {&noHandle};
  FFGLTextureStruct* nullInputs[] = {nullptr};
  const std::vector<std::pair<const char*, ProcessOpenGLStruct>> frames = {
      {"texture name 0", {1, noHandleInputs, runner.OutputFramebuffer()}},
      {"no input", {0, nullptr, runner.OutputFramebuffer()}},
      {"null input entry", {1, nullInputs, runner.OutputFramebuffer()}},
  };
  for (const auto& [name, frame] : frames) {
    SetHostState(host, runner.OutputFramebuffer());
    const HostState expected = ReadHostState();
    ClearGlErrors();
    EXPECT_EQ(Plugin().ProcessFrame(instance, &frame), FF_FAIL) << name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
    EXPECT_EQ(ReadHostState(), expected) << name;
    ResetHostState();
  }
  Plugin().Deinstantiate(instance);
  runner.Release();
}

}  // namespace
}  // namespace vmtest
