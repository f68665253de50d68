/*
 * Checks how fx::CompileWithPrelude joins a fragment body to the shared prelude and reports
 * failure. Success is judged by the return value, the program name or a drawing; failure shows in
 * the return value, the compiler's text on stdout and one line in the host log. HostLogRecorder
 * takes true to collect log lines and false for a host without a callback.
 */
#include "fx/shader_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/log.h"
#include "shaders/framework_texts.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_log_recorder.h"

namespace vmtest {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

constexpr const char* kFailureLine = "Olvanworks: shader compile failed";

class ShaderAssemblyTest : public GlTest {};

struct PreludeCallCase {
  const char* name;
  const char* body;
};

// The bodies use PI and TAU as well as functions without declaring them, so a row compiles only if
// the prelude supplies the names.
const PreludeCallCase kPreludeCalls[] = {
    {"sdShape", "out vec4 c; void main() { c = vec4(sdShape(vec2(0.1), vec2(1.0), 7, 0)); }"},
    {"hash21 and rot2",
     "out vec4 c; void main() { c = vec4(hash21(rot2(gl_FragCoord.xy, PI)), 0, 0, TAU); }"},
    {"vnoise", "out vec4 c; void main() { c = vec4(vnoise(gl_FragCoord.xy)); }"},
};

TEST_F(ShaderAssemblyTest, BodyCallsPreludeFunctionsWithoutDeclaringThem) {
  for (const PreludeCallCase& c : kPreludeCalls) {
    SCOPED_TRACE(c.name);
    HostLogRecorder log(true);
    fx::ShaderProgram program;
    EXPECT_TRUE(fx::CompileWithPrelude(program, c.body));
    EXPECT_NE(program.GetProgramID(), 0u);
    EXPECT_TRUE(log.Lines().empty());
    program.Release();
  }
}

// GLSL allows only comments and white space before #version, so this line is an error once the
// prelude stands in front of it.
constexpr const char* kBodyWithOwnVersion =
    "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

TEST_F(ShaderAssemblyTest, BodyWithItsOwnVersionLineFailsAndLogsOnce) {
  HostLogRecorder log(true);
  fx::ShaderProgram program;
  CaptureStdout();
  EXPECT_FALSE(fx::CompileWithPrelude(program, kBodyWithOwnVersion));
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.rfind("Fragment Shader error: ", 0), 0u) << out;
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kFailureLine});
  EXPECT_EQ(program.GetProgramID(), 0u);
}

TEST_F(ShaderAssemblyTest, FailureWithoutCallbackStillFailsAndPrintsTheDiagnostic) {
  HostLogRecorder log(false);
  fx::ShaderProgram program;
  CaptureStdout();
  EXPECT_FALSE(fx::CompileWithPrelude(program, kBodyWithOwnVersion));
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.rfind("Fragment Shader error: ", 0), 0u) << out;
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ShaderAssemblyTest, EmptyVertexSourceFailsWithoutGlCallButLogs) {
  HostLogRecorder log(true);
  fx::ShaderProgram program;
  GlCallCounter counter;
  // The empty third argument is the vertex source; it is refused before GL is reached.
  EXPECT_FALSE(fx::CompileWithPrelude(program, "out vec4 c; void main() { c = vec4(1.0); }", ""));
  EXPECT_EQ(counter.Total(), 0);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kFailureLine});
}

TEST_F(ShaderAssemblyTest, DiagnosticLinesCountTheVersionLineAndPrelude) {
  // The error sits on the body's second line; the compiler's line number is past the prelude.
  HostLogRecorder log(false);
  fx::ShaderProgram program;
  CaptureStdout();
  EXPECT_FALSE(fx::CompileWithPrelude(program, "out vec4 c;\nvoid main() { c = undeclared; }\n"));
  const std::string out = GetCapturedStdout();
  const std::string prelude = shaders::kPrelude;
  const auto linesBeforeBody = 1 + std::count(prelude.begin(), prelude.end(), '\n');
  // With a prelude of 40 newlines, 41 lines come before the body and its second line is 43, so the
  // text searched for is :43(. The form of that text depends on the driver's compiler.
  EXPECT_NE(out.find(":" + std::to_string(linesBeforeBody + 2) + "("), std::string::npos) << out;
}

TEST_F(ShaderAssemblyTest, GivenVertexSourceReplacesTheQuadVertexShader) {
  // A constant uv tells this shader from one whose uv varies across the quad. It carries its own
  // #version, unlike a body, and its output must match the body's input by name.
  constexpr const char* kFixedUvVertex = R"glsl(#version 410 core
layout(location = 0) in vec4 vPosition;
out vec2 uv;
void main() { gl_Position = vPosition; uv = vec2(0.25, 0.75); }
)glsl";
  fx::ShaderProgram program;
  ASSERT_TRUE(fx::CompileWithPrelude(program, "in vec2 uv; out vec4 c; void main() { c = vec4(uv, 0, 1); }",
                                     kFixedUvVertex));
  Canvas canvas(2, 2);
  const Image image = canvas.Draw(program);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      EXPECT_FLOAT_EQ(image.At(x, y).r, 0.25f);
      EXPECT_FLOAT_EQ(image.At(x, y).g, 0.75f);
    }
  }
  program.Release();
}

}  // namespace
}  // namespace vmtest
