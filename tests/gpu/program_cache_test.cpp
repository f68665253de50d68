// The program cache: a specialisation is built once and kept; past its capacity the least recently
// used one is released; one that does not build is answered by the full program, once logged and
// never rebuilt while remembered; Release deletes everything.
#include "fx/program_cache.h"

#include <string>
#include <vector>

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
  fx::ProgramCache cache(kBody, Layout(), 2);
  fx::TabledProgram* one = cache.Find(Shade(1));
  ASSERT_NE(one, nullptr);
  const GLuint oneName = one->program.GetProgramID();
  const GLuint twoName = cache.Find(Shade(2))->program.GetProgramID();
  {
    GlCallCounter counter;
    EXPECT_EQ(cache.Find(Shade(1))->program.GetProgramID(), oneName) << "held, and now the most recent";
    EXPECT_EQ(counter.Count("glCreateProgram"), 0);
    EXPECT_EQ(counter.Count("glGetUniformLocation"), 0);
  }
  fx::TabledProgram* three = cache.Find(Shade(3));
  EXPECT_EQ(LivePrograms() - before, 2u);
  EXPECT_FALSE(glIsProgram(twoName)) << "the least recently used went";
  EXPECT_TRUE(glIsProgram(oneName));
  EXPECT_EQ(Drawn(three).g, 3.0f / 8.0f);
  EXPECT_EQ(Drawn(three).r, 0.5f);
  EXPECT_EQ(Drawn(cache.Find(Shade(2))).g, 2.0f / 8.0f) << "built again";
  const GLuint last = cache.Find(Shade(2))->program.GetProgramID();
  cache.Release();
  EXPECT_EQ(LivePrograms(), before);
  EXPECT_FALSE(glIsProgram(oneName));
  EXPECT_FALSE(glIsProgram(last));
}

TEST_F(ProgramCacheTest, AVariantThatDoesNotBuildIsAnsweredByTheFullProgram) {
  HostLogRecorder log(true);
  const size_t before = LivePrograms();
  fx::ProgramCache cache(kBody, Layout(), 4);
  testing::internal::CaptureStdout();
  fx::TabledProgram* fallback = cache.Find(Shade(5) + "#define BREAK\n");
  const std::string diagnostics = testing::internal::GetCapturedStdout();
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(diagnostics.find("Fragment Shader error: "), std::string::npos);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{fx::kShaderCompileFailed});
  EXPECT_EQ(Drawn(fallback).g, 0.0f) << "the full program";
  EXPECT_EQ(Drawn(fallback).r, 0.5f);
  {
    GlCallCounter counter;
    EXPECT_EQ(cache.Find(Shade(5) + "#define BREAK\n"), fallback);
    EXPECT_EQ(counter.Count("glCompileShader"), 0) << "a failure is remembered";
  }
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Drawn(cache.Find(Shade(6))).g, 6.0f / 8.0f) << "other variants still build";
  EXPECT_EQ(LivePrograms() - before, 2u) << "the full program and the other variant";
  cache.Release();
}

TEST_F(ProgramCacheTest, WithoutAFullProgramNothingIsAnsweredAndNothingKept) {
  HostLogRecorder log(true);
  const size_t before = LivePrograms();
  fx::ProgramCache cache("out vec4 fragColor; void main() { fragColor = undeclared; }", Layout(), 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cache.Find(Shade(1)), nullptr);
  EXPECT_EQ(cache.Find(Shade(2)), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{fx::kShaderCompileFailed, fx::kShaderCompileFailed}))
      << "one line per failed specialisation, none more for the full program";
  EXPECT_EQ(LivePrograms(), before);
  cache.Release();
}

}  // namespace
}  // namespace vmtest
