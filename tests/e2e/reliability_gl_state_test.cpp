// The host's GL state around a frame. Real hosts leave their own state behind: blending, a
// scissor box, a colour mask, sRGB conversion, a logic op, masks and blending set for some draw
// buffers only, a stencil test, face culling, line polygons, sampler objects, a pixel-unpack
// buffer, a framebuffer and viewport other than the records say, mipmapped inputs. Under each, a
// frame must draw the picture it draws from clean state (with the host's blending, scissor,
// colour mask, logic op and sRGB applied to the final draw, as the host asked), and the
// host must find its state as it left it afterwards, except what a frame is allowed to change:
// program 0, units 0 and 1 unbound, unit 0 active. The same holds for the frames the full,
// unspecialised programs draw while the variants' links are pending. A frame the plugin rejects,
// and a frame or a release on a context the instance was not made on, change nothing at all.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fxhost/check/host_gl_settings.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_object_ledger.h"
#include "tests/support/host_fixture.h"
#include "tests/support/host_gl_state.h"
#include "tests/support/program_origins.h"

namespace vmtest {
namespace {

using fxhost::FrameRunner;
using fxhost::HostObjects;
using fxhost::HostStateRow;
using fxhost::HostStateRows;
using fxhost::Picture;
using fxhost::SetHostBindings;

// Wide enough for the reductions that take two downsample steps.
constexpr int kWidth = 512;
constexpr int kHeight = 288;
constexpr int kFramesPerRow = 3;
// What the host's framebuffer holds before each frame (premultiplied).
constexpr std::array<float, 4> kHostBackground{0.1f, 0.3f, 0.5f, 0.6f};
constexpr const char* kForeignReleaseLine =
    "Olvanworks: instance released on another GL context; its GL objects were not deleted";

const ParamSettings kPyramidBlur = {{"Blur Area", 3}, {"Blur Type", 0}, {"Blur Amount", 1.0f}};
const ParamSettings kKernelBlur = {{"Blur Area", 3}, {"Blur Type", 1}, {"Blur Amount", 1.0f}};
const ParamSettings kCellTreatment = {{"Blur Area", 3}, {"Blur Type", 18}};

struct SettingsCase {
  const char* name;
  ParamSettings settings;
};

const std::vector<SettingsCase>& SettingsCases() {
  static const std::vector<SettingsCase> cases = {
      {"defaults", {}},
      {"no pre-pass, crop and fill", {{"Left.Crop", 0.25f}, {"Fill Opacity", 0.5f}}},
      {"cell treatment (Crystallize)", kCellTreatment},
      {"pyramid blur (Gaussian everywhere at 1.0)", kPyramidBlur},
      {"dual filter outside a crop, kept",
       {{"Blur Area", 1}, {"Blur Type", 0}, {"Left.Crop", 0.25f}, {"Outside", 1}}},
      {"dual filter, two downsample steps", {{"Blur Area", 3}, {"Blur Amount", 1.0f}, {"Blur Quality", 0}}},
      {"dual filter, four levels", {{"Blur Area", 3}, {"Blur Amount", 1.0f}, {"Blur Quality", 2}}},
      {"kernel blur (Box everywhere at 1.0)", kKernelBlur},
      {"blur kernel inside a crop", {{"Blur Area", 2}, {"Blur Type", 2}, {"Top.Crop", 0.3f}}},
      {"blur kernel, two downsample steps", {{"Blur Area", 3}, {"Blur Type", 20}, {"Blur Amount", 1.0f}}},
  };
  return cases;
}

// The detailed picture with an alpha that rises from left to right, premultiplied, so that the
// blending the host asks for shows in every pixel.
Picture TranslucentPicture(int width, int height) {
  Picture picture = DetailedPicture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.rgba[static_cast<size_t>((y * width + x) * 4)];
      const int alpha = 80 + 175 * x / (width - 1);
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] * alpha / 255);
      pixel[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

void ResetHostState() { fxhost::ResetHostState(kWidth, kHeight); }

// What a successful frame may change: program 0, units 0 and 1 unbound, unit 0 active.
HostGlState AfterFrame(HostGlState state) {
  state["program"] = {0};
  state["active unit"] = {GL_TEXTURE0};
  state["unit 0 texture"] = {0};
  state["unit 1 texture"] = {0};
  return state;
}

// Copies a float picture texel for texel into the viewport: the reference drawn under the
// host's final-draw state.
constexpr const char* kCopyBody = R"glsl(
out vec4 fragColor;
uniform sampler2D uPicture;
uniform ivec2 uOrigin;
void main() { fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
)glsl";

class GlStateTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(host_.Create(&error)) << error;
    copy_ = std::make_unique<TestProgram>(kCopyBody);
    ASSERT_TRUE(copy_->ok());
    ASSERT_TRUE(quad_.Create(false));
    ASSERT_TRUE(runner_.Create(TranslucentPicture(kWidth, kHeight), 0, 0, kWidth, kHeight, &error)) << error;
  }
  void TearDown() override {
    ResetHostState();
    runner_.Release();
    quad_.Release();
    copy_.reset();
    host_.Release();
    HostTest::TearDown();
  }

  // The frame's exact colours from clean state, in a float framebuffer.
  bool RenderReference(const ParamSettings& settings, fx::RenderTarget* reference) {
    if (!MakeHostFramebuffer(kWidth, kHeight, GL_RGBA32F, reference)) return false;
    const FFInstanceID instance = Start(runner_, settings);
    if (instance == nullptr) return false;
    ResetHostState();
    const FFUInt32 result = ProcessInto(instance, reference->Framebuffer(), reference->Framebuffer());
    Plugin().Deinstantiate(instance);
    return result == FF_SUCCESS;
  }

  // The reference drawn into the host's background under the row's final-draw state.
  Picture Expected(const HostStateRow& row, const fx::RenderTarget& reference,
                   const fx::RenderTarget& target) {
    ResetHostState();
    FillFramebuffer(target.Framebuffer(), kHostBackground);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    row.finalDraw();
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glBindTexture(GL_TEXTURE_2D, reference.Texture());
    const GLuint copy = copy_->program().GetProgramID();
    glUseProgram(copy);
    glUniform1i(glGetUniformLocation(copy, "uPicture"), 0);
    glUniform2i(glGetUniformLocation(copy, "uOrigin"), viewport[0], viewport[1]);
    quad_.Draw();
    ResetHostState();
    return ReadPicture(target);
  }

  // Binds the framebuffer and the viewport as a host does and sends one frame whose record names
  // recordFramebuffer.
  FFUInt32 ProcessInto(FFInstanceID instance, GLuint framebuffer, GLuint recordFramebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    return ProcessWithBoundState(instance, recordFramebuffer);
  }

  FFUInt32 ProcessWithBoundState(FFInstanceID instance, GLuint recordFramebuffer) {
    FFGLTextureStruct input = runner_.InputRecord();
    FFGLTextureStruct* inputs[] = {&input};
    const ProcessOpenGLStruct frame{1, inputs, recordFramebuffer};
    return Plugin().ProcessFrame(instance, &frame);
  }

  // Fills the target, binds it for drawing with everything the host keeps, and sets the row's
  // state; answers what the host should find after a successful frame.
  HostGlState PrepareHostFrame(const HostStateRow& row, const fx::RenderTarget& target) {
    ResetHostState();
    FillFramebuffer(target.Framebuffer(), kHostBackground);
    SetHostBindings(host_, runner_.OutputFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
    row.beforeFrame(host_);
    row.finalDraw();
    return AfterFrame(ReadHostGlState());
  }

  // Three frames of a fresh instance under every row for every case: each draws the clean picture
  // under the row's final-draw state and leaves only what a frame may change. With
  // fullProgramsOnly, every frame must draw with the full, unspecialised programs alone.
  void CheckFramesUnderEveryHostState(const std::vector<SettingsCase>& cases, bool fullProgramsOnly) {
    const std::vector<HostStateRow> rows = HostStateRows(kWidth, kHeight);
    for (const SettingsCase& c : cases) {
      fx::RenderTarget reference;
      ASSERT_TRUE(RenderReference(c.settings, &reference)) << c.name;
      for (const HostStateRow& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + c.name);
        fx::RenderTarget target;
        ASSERT_TRUE(MakeHostFramebuffer(kWidth, kHeight, row.framebufferFormat, &target));
        const Picture expected = Expected(row, reference, target);
        const FFInstanceID instance = Start(runner_, c.settings);
        ASSERT_NE(instance, nullptr);
        const GLuint recordFramebuffer =
            row.recordNamesAnotherFramebuffer ? runner_.OutputFramebuffer() : target.Framebuffer();
        // The first frame makes the render targets; the second and third reuse them. A state that
        // mixes each frame into the last one's pictures (a logic op) can hide in every other frame.
        for (int frameNumber = 1; frameNumber <= kFramesPerRow; ++frameNumber) {
          const HostGlState promised = PrepareHostFrame(row, target);
          std::optional<ProgramRecorder> recorder;
          if (fullProgramsOnly) recorder.emplace();
          ClearGlErrors();
          ASSERT_EQ(ProcessWithBoundState(instance, recordFramebuffer), FF_SUCCESS);
          EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frameNumber;
          if (recorder) {
            const std::vector<std::string> used = recorder->Used();
            EXPECT_FALSE(used.empty()) << "frame " << frameNumber;
            for (const std::string& program : used) {
              EXPECT_TRUE(program == "composite full" || program == "kernel full")
                  << program << ", frame " << frameNumber;
            }
            recorder.reset();
          }
          EXPECT_EQ(HostGlStateDifference(ReadHostGlState(), promised), "") << "frame " << frameNumber;
          ResetHostState();
          EXPECT_EQ(PictureDifference(ReadPicture(target), expected), "") << "frame " << frameNumber;
        }
        Plugin().Deinstantiate(instance);
        target.Release();
      }
      reference.Release();
    }
  }

  // Made once the context is current.
  HostObjects host_;
  std::unique_ptr<TestProgram> copy_;
  fx::ScreenQuad quad_;
  FrameRunner runner_;
};

TEST_F(GlStateTest, AFrameDrawsTheCleanPictureAndLeavesOnlyWhatItMayChange) {
  CheckFramesUnderEveryHostState(SettingsCases(), /*fullProgramsOnly=*/false);
}

using PendingLinksGlStateTest = WithPendingLinks<GlStateTest>;

// Where links run in parallel, the full blur-kernel and composite programs draw until the variants
// are linked. A fresh instance's settings are a change: its first two frames wait for them to
// rest, the third starts the variants, whose links read pending on that frame and the two after
// it, so all three frames draw with the full programs (the recorder checks it). The defaults are
// left out: InitGL links their composite variant.
TEST_F(PendingLinksGlStateTest, FullProgramFramesDrawTheCleanPictureAndLeaveOnlyWhatTheyMayChange) {
  std::vector<SettingsCase> changed;
  for (const SettingsCase& c : SettingsCases()) {
    if (!c.settings.empty()) changed.push_back(c);
  }
  CheckFramesUnderEveryHostState(changed, /*fullProgramsOnly=*/true);
}

TEST_F(GlStateTest, MipmappedInputsDrawTheLevelZeroPicture) {
  // The same picture at level 0 with a full mipmap chain, either made from it or left over from
  // another picture, and a mipmap minification filter.
  struct MipCase {
    const char* name;
    bool stale;
  };
  const std::vector<std::uint8_t> pixels = [this] {
    std::vector<std::uint8_t> texels(static_cast<size_t>(kWidth * kHeight * 4));
    glBindTexture(GL_TEXTURE_2D, runner_.InputTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
  }();
  const std::vector<std::uint8_t> other(pixels.size(), 200);
  const std::vector<SettingsCase> settingsCases = {{"cell treatment (Crystallize)", kCellTreatment},
                                                   {"pyramid blur", kPyramidBlur},
                                                   {"kernel blur", kKernelBlur}};
  for (const MipCase mip : {MipCase{"mipmaps", false}, MipCase{"stale mipmaps", true}}) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 (mip.stale ? other : pixels).data());
    glGenerateMipmap(GL_TEXTURE_2D);
    if (mip.stale)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    for (const SettingsCase& c : settingsCases) {
      SCOPED_TRACE(std::string(mip.name) + ", " + c.name);
      const FFInstanceID instance = Start(runner_, c.settings);
      ASSERT_NE(instance, nullptr);
      const Picture expected = Render(runner_, instance);
      const GLuint plainInput = runner_.InputRecord().Handle;
      runner_.InputRecord().Handle = texture;
      EXPECT_EQ(PictureDifference(Render(runner_, instance), expected), "");
      runner_.InputRecord().Handle = plainInput;
      Plugin().Deinstantiate(instance);
    }
    glDeleteTextures(1, &texture);
  }
}

TEST_F(GlStateTest, ARejectedFrameChangesNothing) {
  const FFInstanceID instance = Start(runner_, kKernelBlur);
  ASSERT_NE(instance, nullptr);
  const HostStateRow everything = HostStateRows(kWidth, kHeight).back();
  fx::RenderTarget target;
  ASSERT_TRUE(MakeHostFramebuffer(kWidth, kHeight, everything.framebufferFormat, &target));

  GLuint deleted = 0;
  glGenTextures(1, &deleted);
  glBindTexture(GL_TEXTURE_2D, deleted);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &deleted);
  FFGLTextureStruct noHandle = runner_.InputRecord();
  noHandle.Handle = 0;
  FFGLTextureStruct deletedHandle = runner_.InputRecord();
  deletedHandle.Handle = deleted;
  FFGLTextureStruct* noHandleInputs[] = {&noHandle};
  FFGLTextureStruct* deletedInputs[] = {&deletedHandle};
  FFGLTextureStruct* nullInputs[] = {nullptr};
  const GLuint framebuffer = target.Framebuffer();
  const std::vector<std::pair<const char*, ProcessOpenGLStruct>> frames = {
      {"texture name 0", {1, noHandleInputs, framebuffer}},
      {"deleted texture", {1, deletedInputs, framebuffer}},
      {"no input", {0, nullptr, framebuffer}},
      {"null input entry", {1, nullInputs, framebuffer}},
  };
  for (const auto& [name, frame] : frames) {
    SCOPED_TRACE(name);
    ResetHostState();
    FillFramebuffer(target.Framebuffer(), kHostBackground);
    const Picture before = ReadPicture(target);
    PrepareHostFrame(everything, target);
    // A frame that draws leaves vertex array 0 bound; one that is rejected leaves the host's.
    glBindVertexArray(host_.VertexArray());
    const HostGlState expected = ReadHostGlState();
    ClearGlErrors();
    EXPECT_EQ(Plugin().ProcessFrame(instance, &frame), FF_FAIL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(HostGlStateDifference(ReadHostGlState(), expected), "");
    ResetHostState();
    EXPECT_EQ(PictureDifference(ReadPicture(target), before), "");
  }
  Plugin().Deinstantiate(instance);
  target.Release();
}

// Another EGL context on the test's display, current while it lives, with or without the test
// context's objects shared; the test context is current again afterwards.
class OtherContext {
 public:
  explicit OtherContext(bool shared) : display_(eglGetCurrentDisplay()) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 1,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, shared ? eglGetCurrentContext() : EGL_NO_CONTEXT,
                                attributes);
    current_ = context_ != EGL_NO_CONTEXT &&
               eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  ~OtherContext() {
    EXPECT_TRUE(EnsureGlContext());
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  }
  OtherContext(const OtherContext&) = delete;
  OtherContext& operator=(const OtherContext&) = delete;

  bool ok() const { return current_; }

 private:
  EGLDisplay display_;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool current_ = false;
};

// Objects of one kind made on the current context until every name up to last exists; a fresh
// context hands out names from 1.
void MakeObjectsUpTo(GlObjectKind kind, GLuint last) {
  std::vector<GLuint> names(last);
  switch (kind) {
    case GlObjectKind::kTexture:
      glGenTextures(static_cast<GLsizei>(last), names.data());
      for (GLuint name : names) glBindTexture(GL_TEXTURE_2D, name);
      glBindTexture(GL_TEXTURE_2D, 0);
      break;
    case GlObjectKind::kFramebuffer:
      glGenFramebuffers(static_cast<GLsizei>(last), names.data());
      for (GLuint name : names) glBindFramebuffer(GL_FRAMEBUFFER, name);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      break;
    case GlObjectKind::kBuffer:
      glGenBuffers(static_cast<GLsizei>(last), names.data());
      for (GLuint name : names) glBindBuffer(GL_ARRAY_BUFFER, name);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      break;
    case GlObjectKind::kVertexArray:
      glGenVertexArrays(static_cast<GLsizei>(last), names.data());
      for (GLuint name : names) glBindVertexArray(name);
      glBindVertexArray(0);
      break;
    default:
      // Programs and shaders share one namespace: programs fill it.
      for (GLuint name = glCreateProgram(); name != 0 && name < last; name = glCreateProgram()) {
      }
      break;
  }
}

bool Exists(GlObjectKind kind, GLuint name) {
  switch (kind) {
    case GlObjectKind::kTexture:
      return glIsTexture(name) == GL_TRUE;
    case GlObjectKind::kFramebuffer:
      return glIsFramebuffer(name) == GL_TRUE;
    case GlObjectKind::kBuffer:
      return glIsBuffer(name) == GL_TRUE;
    case GlObjectKind::kVertexArray:
      return glIsVertexArray(name) == GL_TRUE;
    default:
      return glIsProgram(name) == GL_TRUE || glIsShader(name) == GL_TRUE;
  }
}

bool SharedBetweenContexts(GlObjectKind kind) {
  return kind != GlObjectKind::kFramebuffer && kind != GlObjectKind::kVertexArray;
}

std::vector<std::string> g_hostLog;
void RecordLog(const char* text) { g_hostLog.emplace_back(text); }

TEST_F(GlStateTest, AnotherContextGetsNoFrameAndNoDeletion) {
  struct ContextCase {
    const char* name;
    bool shared;
  };
  for (const ContextCase c : {ContextCase{"shared", true}, ContextCase{"unshared", false}}) {
    SCOPED_TRACE(c.name);
    FFInstanceID instance = nullptr;
    std::map<GlObjectKind, std::set<GLuint>> pluginNames;
    {
      GlObjectLedger ledger(PluginCode());
      instance = Start(runner_, kPyramidBlur);
      ASSERT_NE(instance, nullptr);
      ASSERT_EQ(runner_.Process(Plugin(), instance), FF_SUCCESS);
      pluginNames = ledger.Live();
    }

    OtherContext other(c.shared);
    ASSERT_TRUE(other.ok());
    // The other context's own objects under the names the plugin uses on the first context,
    // where the two do not share them.
    for (const auto& [kind, names] : pluginNames) {
      if (!(c.shared && SharedBetweenContexts(kind))) MakeObjectsUpTo(kind, *names.rbegin());
    }
    fx::RenderTarget target;
    ASSERT_TRUE(MakeHostFramebuffer(kWidth, kHeight, GL_RGBA8, &target));
    FillFramebuffer(target.Framebuffer(), kHostBackground);
    const Picture before = ReadPicture(target);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    const HostGlState state = ReadHostGlState();
    ClearGlErrors();
    EXPECT_EQ(ProcessWithBoundState(instance, target.Framebuffer()), FF_FAIL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(HostGlStateDifference(ReadHostGlState(), state), "");
    EXPECT_EQ(PictureDifference(ReadPicture(target), before), "");

    g_hostLog.clear();
    Plugin().SetLogCallback(RecordLog);
    {
      GlObjectLedger ledger(PluginCode());
      EXPECT_EQ(Plugin().Deinstantiate(instance), FF_SUCCESS);
      EXPECT_EQ(ledger.Deleted().Total(), 0) << ledger.Deleted().ToString();
    }
    Plugin().SetLogCallback(nullptr);
    EXPECT_EQ(g_hostLog, std::vector<std::string>{kForeignReleaseLine});
    for (const auto& [kind, names] : pluginNames) {
      for (GLuint name : names) EXPECT_TRUE(Exists(kind, name)) << KindName(kind) << " " << name;
    }
    target.Release();
  }
}

}  // namespace
}  // namespace vmtest
