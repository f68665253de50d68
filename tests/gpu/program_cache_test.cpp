// The program cache under the pacing: a specialisation is built once and kept; past its capacity
// the least recently used one is released; one that does not build is answered by the full
// program, once logged and never rebuilt; a variant whose link is pending leaves the frames to the
// full program until it is linked; where the full program's measured draw is within the budget no
// variant is built; Release deletes everything, builds in flight included.
#include "fx/program_cache.h"

#include <string>
#include <vector>

#include "fx/draw_timer.h"
#include "fx/shader_assembly.h"
#include "fxhost/check/gl_name_census.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_log_recorder.h"

namespace vmtest {
namespace {

using fxhost::TakeGlNameCensus;

// Green is the specialisation's SHADE, or 0 in the full program; BREAK does not compile.
constexpr const char* kBody = R"glsl(
out vec4 fragColor;
uniform float uRed;
#ifdef BREAK
this is not GLSL
#endif
#ifndef SHADE
#define SHADE 0.0
#endif
void main() { fragColor = vec4(uRed, SHADE, 0.0, 1.0); }
)glsl";

struct Red {
  float red;
};

constexpr std::array<fx::UniformField<Red>, 1> kRedFields = {{fx::Field<&Red::red>("uRed")}};

std::string Shade(int eighths) { return "#define SHADE " + std::to_string(eighths) + ".0 / 8.0\n"; }

// The programs that exist in the context, whoever made them.
size_t LivePrograms() { return TakeGlNameCensus().names["program"].size(); }

// A renderer on which variants pay, its settings at rest: a variant is built in the frame that
// first asks for it, as before the pacing.
fx::ProgramPacing RestedOnSoftware(bool pollsLinks = false) {
  fx::ProgramPacing pacing;
  pacing.Start({true, pollsLinks}, "");
  return pacing;
}

// Links read as pending for a few polls while it lives, as a driver that links in parallel
// reports them.
class PendingLinks {
 public:
  explicit PendingLinks(int polls) { fx::ReportLinksPendingFor(polls); }
  ~PendingLinks() { fx::ReportLinksPendingFor(0); }
  PendingLinks(const PendingLinks&) = delete;
  PendingLinks& operator=(const PendingLinks&) = delete;
};

class ProgramCacheTest : public GlTest {
 protected:
  // The colour a cached program draws.
  static Rgba Drawn(fx::TabledProgram* program) {
    Canvas canvas(1, 1);
    return canvas
        .Draw(program->program, [&](fx::ShaderProgram&) { program->uniforms.Set(kRedFields, Red{0.5f}); })
        .At(0, 0);
  }

  static fx::UniformLayout Layout() { return fx::LayoutOf(kRedFields, {}); }
};

TEST_F(ProgramCacheTest, KeepsWhatItBuiltAndReleasesTheLeastRecentlyUsed) {
  const size_t before = LivePrograms();
  fx::ProgramPacing pacing = RestedOnSoftware();
  fx::ProgramCache cache(kBody, Layout(), 2);
  const auto find = [&](int shade) { return cache.Select(Shade(shade), pacing).program; };
  fx::TabledProgram* one = find(1);
  ASSERT_NE(one, nullptr);
  const GLuint oneName = one->program.GetProgramID();
  const GLuint twoName = find(2)->program.GetProgramID();
  {
    GlCallCounter counter;
    EXPECT_EQ(find(1)->program.GetProgramID(), oneName) << "held, and now the most recent";
    EXPECT_EQ(counter.Count("glCreateProgram"), 0);
    EXPECT_EQ(counter.Count("glGetUniformLocation"), 0);
  }
  fx::TabledProgram* three = find(3);
  EXPECT_EQ(LivePrograms() - before, 2u);
  EXPECT_FALSE(glIsProgram(twoName)) << "the least recently used went";
  EXPECT_TRUE(glIsProgram(oneName));
  EXPECT_EQ(Drawn(three).g, 3.0f / 8.0f);
  EXPECT_EQ(Drawn(three).r, 0.5f);
  EXPECT_EQ(Drawn(find(2)).g, 2.0f / 8.0f) << "built again";
  const GLuint last = find(2)->program.GetProgramID();
  cache.Release();
  EXPECT_EQ(LivePrograms(), before);
  EXPECT_FALSE(glIsProgram(oneName));
  EXPECT_FALSE(glIsProgram(last));
}

TEST_F(ProgramCacheTest, AVariantThatDoesNotBuildIsAnsweredByTheFullProgram) {
  HostLogRecorder log(true);
  const size_t before = LivePrograms();
  fx::ProgramPacing pacing = RestedOnSoftware();
  fx::ProgramCache cache(kBody, Layout(), 4);
  testing::internal::CaptureStdout();
  const fx::SelectedProgram fallback = cache.Select(Shade(5) + "#define BREAK\n", pacing);
  const std::string diagnostics = testing::internal::GetCapturedStdout();
  ASSERT_NE(fallback.program, nullptr);
  EXPECT_TRUE(fallback.full);
  EXPECT_NE(diagnostics.find("Fragment Shader error: "), std::string::npos);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{fx::kShaderCompileFailed});
  EXPECT_EQ(Drawn(fallback.program).g, 0.0f) << "the full program";
  EXPECT_EQ(Drawn(fallback.program).r, 0.5f);
  {
    GlCallCounter counter;
    EXPECT_EQ(cache.Select(Shade(5) + "#define BREAK\n", pacing).program, fallback.program);
    EXPECT_EQ(counter.Count("glCompileShader"), 0) << "a failure is remembered";
  }
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Drawn(cache.Select(Shade(6), pacing).program).g, 6.0f / 8.0f) << "other variants still build";
  EXPECT_EQ(LivePrograms() - before, 2u) << "the full program and the other variant";
  cache.Release();
}

TEST_F(ProgramCacheTest, WithoutAFullProgramNothingIsAnsweredAndNothingKept) {
  HostLogRecorder log(true);
  const size_t before = LivePrograms();
  fx::ProgramPacing pacing = RestedOnSoftware();
  fx::ProgramCache cache("out vec4 fragColor; void main() { fragColor = undeclared; }", Layout(), 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cache.Select(Shade(1), pacing).program, nullptr);
  EXPECT_EQ(cache.Select(Shade(2), pacing).program, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.Lines(), std::vector<std::string>(2, fx::kShaderCompileFailed))
      << "one line per frame whose programs failed; the full program is tried once";
  EXPECT_EQ(LivePrograms(), before);
  cache.Release();
}

// A driver that links in parallel: the full program, started ahead, draws the frames of a change
// until the settings rest and the variant they then start is linked; Release in the middle of a
// link leaves nothing behind.
TEST_F(ProgramCacheTest, APendingVariantLeavesTheFramesToTheFullProgramUntilItIsLinked) {
  constexpr int kPendingPolls = 3;
  const PendingLinks pending(kPendingPolls);
  const size_t before = LivePrograms();
  fx::ProgramPacing pacing = RestedOnSoftware(true);
  fx::ProgramCache cache(kBody, Layout(), 4);
  // The first link shows how the driver links; InitGL waits for what its first frame draws with.
  ASSERT_EQ(Drawn(cache.Select(Shade(1), pacing).program).g, 1.0f / 8.0f);
  ASSERT_EQ(pacing.Rules().mode, fx::LinkMode::kInParallel);
  cache.StartFull(pacing);

  std::vector<std::string> drawnBy;
  int linksStarted = 0;
  for (int frame = 1; frame <= 8; ++frame) {
    pacing.NextFrame(Shade(2));
    GlCallCounter counter;
    const fx::SelectedProgram selected = cache.Select(Shade(2), pacing);
    linksStarted += counter.Count("glLinkProgram");
    ASSERT_NE(selected.program, nullptr);
    const float green = Drawn(selected.program).g;
    EXPECT_EQ(green, selected.full ? 0.0f : 2.0f / 8.0f) << "frame " << frame;
    drawnBy.push_back(selected.full ? "full" : "variant");
  }
  // Rest is reached on the third frame of the settings; its link reads pending on that frame's
  // poll and the two after it.
  EXPECT_EQ(drawnBy, (std::vector<std::string>{"full", "full", "full", "full", "full", "variant", "variant",
                                               "variant"}));
  EXPECT_EQ(linksStarted, 1);

  pacing.NextFrame(Shade(3));
  pacing.NextFrame(Shade(3));
  pacing.NextFrame(Shade(3));
  EXPECT_TRUE(cache.Select(Shade(3), pacing).full) << "its variant is linking";
  cache.Release();
  EXPECT_EQ(LivePrograms(), before) << "the pending link's program went too";
}

// The full program's draws, timed by GL on the frames that follow them, are within the budget on
// this small target: no variant is ever built, however long the settings rest.
TEST_F(ProgramCacheTest, AFullProgramWithinTheBudgetIsTheOnlyOneBuilt) {
  const size_t before = LivePrograms();
  fx::ProgramPacing pacing;
  pacing.Start({false, false}, Shade(4));
  fx::ProgramCache cache(kBody, Layout(), 4);
  fx::DrawTimer timer;
  Canvas canvas(8, 8);
  int measured = 0;
  for (int frame = 0; frame < 40; ++frame) {
    pacing.NextFrame(Shade(4));
    for (const double milliseconds : timer.Collect()) {
      pacing.NoteFullDraw(milliseconds);
      ++measured;
    }
    const fx::SelectedProgram selected = cache.Select(Shade(4), pacing);
    ASSERT_TRUE(selected.full) << "frame " << frame;
    glBindFramebuffer(GL_FRAMEBUFFER, canvas.target().Framebuffer());
    glViewport(0, 0, 8, 8);
    glUseProgram(selected.program->program.GetProgramID());
    const bool timed = timer.Begin();
    canvas.quad().Draw();
    if (timed) timer.End();
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The end of a host's frame, its swap: llvmpipe makes results available only after a flush.
    glFlush();
  }
  EXPECT_GE(measured, fx::kFullDrawsMeasured);
  EXPECT_EQ(pacing.Verdict(), fx::Specialising::kNo);
  EXPECT_EQ(LivePrograms() - before, 1u) << "the full program alone";
  timer.Release();
  cache.Release();
  EXPECT_EQ(LivePrograms(), before);
}

}  // namespace
}  // namespace vmtest
