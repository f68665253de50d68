/*
 * Builds shader programs on a live GL context and checks what they leave behind: attached stages,
 * printed diagnostics, deleted names, cached uniform locations and assigned values. Each test
 * makes its own ShaderProgram, and those that build one release it before they end. GlCallCounter
 * objects are the main evidence: where one is created decides which GL calls it sees, so setup
 * comes before it and an inner scope ends it early. Three tables of cases drive the failure,
 * refusal and setter tests.
 */
#include "fx/shader_program.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fx/scoped_bindings.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

constexpr const char* kVertex = R"glsl(#version 410 core
layout(location = 0) in vec4 vPosition;
void main() { gl_Position = vPosition; }
)glsl";

// The output sums all five uniforms because GL may drop an unused uniform and report its location
// as -1. The location and setter tests need real locations. One component of a vector is enough to
// keep it active.
constexpr const char* kFragment = R"glsl(#version 410 core
uniform float uA;
uniform vec2 uB;
uniform vec3 uC;
uniform vec4 uD;
uniform int uE;
out vec4 fragColor;
void main() { fragColor = vec4(uA + uB.x + uC.x + uD.x + float(uE)); }
)glsl";

constexpr const char* kGeometry = R"glsl(#version 410 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
  for (int i = 0; i < 3; ++i) {
    gl_Position = gl_in[i].gl_Position;
    EmitVertex();
  }
  EndPrimitive();
}
)glsl";

// The missing semicolon after vec4(1) makes the compile step fail, so the build stops before
// linking.
constexpr const char* kBrokenVertex = "#version 410 core\nvoid main() { gl_Position = vec4(1) }\n";
constexpr const char* kBrokenGeometry = "#version 410 core\nlayout(triangles) in;\nvoid main() { x; }\n";
constexpr const char* kBrokenFragment = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1) }\n";
// Compiles, but a program without a fragment main does not link.
constexpr const char* kFragmentWithoutMain =
    "#version 410 core\nout vec4 c;\nvoid notMain() { c = vec4(1); }\n";

class ShaderProgramTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // An error left over from context setup would otherwise surface in the glGetError checks at
    // the end of a test.
    ClearGlErrors();
  }
};

// Names held by the object are observable through Release: it deletes exactly those.
void ExpectHoldsNoGlObjects(fx::ShaderProgram& program) {
  EXPECT_EQ(program.GetProgramID(), 0u);
  GlCallCounter counter;
  // The program ID is already 0 here, so a shader name left in the object would show up as a
  // counted glDeleteShader.
  program.Release();
  EXPECT_EQ(counter.Total(), 0) << "Release found names left behind";
}

TEST_F(ShaderProgramTest, BuiltProgramKeepsBothShadersAttached) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  ASSERT_NE(program.GetProgramID(), 0u);
  GLint attached = 0;
  glGetProgramiv(program.GetProgramID(), GL_ATTACHED_SHADERS, &attached);
  // Both shaders stay attached after linking and their names are kept, which is why Release has
  // two shaders and one program to delete below.
  EXPECT_EQ(attached, 2);

  GlCallCounter counter;
  program.Release();
  EXPECT_EQ(counter.Count("glDeleteShader"), 2);
  EXPECT_EQ(counter.Count("glDeleteProgram"), 1);
  EXPECT_EQ(program.GetProgramID(), 0u);
}

TEST_F(ShaderProgramTest, ThreeStageProgramBuildsWithGeometryStage) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kGeometry, kFragment));
  GLint attached = 0;
  glGetProgramiv(program.GetProgramID(), GL_ATTACHED_SHADERS, &attached);
  EXPECT_EQ(attached, 3);
  GlCallCounter counter;
  program.Release();
  EXPECT_EQ(counter.Count("glDeleteShader"), 3);
}

struct FailureCase {
  const char* name;
  const char* vertex;
  const char* geometry;  // null: the two-source Compile
  const char* fragment;
  // Text that stdout must start with. It names the stage that failed, or the link step.
  const char* prefix;
};

const FailureCase kFailures[] = {
    {"vertex syntax", kBrokenVertex, nullptr, kFragment, "Vertex Shader error: "},
    {"fragment syntax", kVertex, nullptr, kBrokenFragment, "Fragment Shader error: "},
    {"geometry syntax", kVertex, kBrokenGeometry, kFragment, "Geometry Shader error: "},
    {"link", kVertex, nullptr, kFragmentWithoutMain, "Program link error: "},
};

TEST_F(ShaderProgramTest, FailedBuildPrintsOneDiagnosticAndLeavesNothing) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    fx::ShaderProgram program;
    CaptureStdout();
    const bool built = c.geometry ? program.Compile(c.vertex, c.geometry, c.fragment)
                                  : program.Compile(c.vertex, c.fragment);
    // The capture ends before the checks because gtest prints its own failures to stdout, where
    // they would be swallowed.
    const std::string out = GetCapturedStdout();
    EXPECT_FALSE(built);
    // With a start position of 0, rfind can match only at the very beginning, so this is a
    // starts-with test.
    EXPECT_EQ(out.rfind(c.prefix, 0), 0u) << out;
    // The extra 1 stands for the closing newline. "Vertex Shader error: " has 21 characters, so
    // the output needs at least 23: prefix, one character of log, newline.
    EXPECT_GT(out.size(), std::string(c.prefix).size() + 1) << "no compiler log after the prefix";
    // The search starts past the prefix, which for a stage failure contains the same words itself.
    EXPECT_EQ(out.find("Shader error: ", std::string(c.prefix).size()), std::string::npos)
        << "more than one diagnostic";
    EXPECT_EQ(out.back(), '\n');
    ExpectHoldsNoGlObjects(program);
  }
}

// The vertex shader compiles and the fragment shader does not, so two shaders exist when the build
// gives up. Both must be deleted, and no program may have been created by then.
TEST_F(ShaderProgramTest, FragmentSyntaxErrorDeletesEveryShaderItCreated) {
  fx::ShaderProgram program;
  CaptureStdout();
  {
    GlCallCounter counter;
    EXPECT_FALSE(program.Compile(kVertex, kBrokenFragment));
    EXPECT_EQ(counter.Count("glCreateShader"), 2);
    EXPECT_EQ(counter.Count("glDeleteShader"), 2);
    EXPECT_EQ(counter.Count("glCreateProgram"), 0);
  }
  GetCapturedStdout();
  ExpectHoldsNoGlObjects(program);
}

struct RefusedCase {
  const char* name;
  const char* vertex;
  const char* fragment;
};

const RefusedCase kRefused[] = {
    {"null vertex", nullptr, kFragment}, {"empty vertex", "", kFragment}, {"null fragment", kVertex, nullptr},
    {"empty fragment", kVertex, ""},     {"nothing", nullptr, nullptr},
};

TEST_F(ShaderProgramTest, MissingSourcesAreRefusedWithoutAnyGlCall) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    fx::ShaderProgram program;
    // Created after the program object and shared by both Compile overloads, so a GL call from
    // either one breaks the total of 0.
    GlCallCounter counter;
    EXPECT_FALSE(program.Compile(c.vertex, c.fragment));
    EXPECT_FALSE(program.Compile(c.vertex, kGeometry, c.fragment));
    EXPECT_EQ(counter.Total(), 0);
    EXPECT_EQ(program.GetProgramID(), 0u);
  }
}

// A null fragment source is refused for a plain program, as the test above shows. Registered
// varyings make it acceptable, since the vertex outputs then have somewhere to go.
TEST_F(ShaderProgramTest, FeedbackVaryingsAllowAProgramWithoutFragmentStage) {
  constexpr const char* kCapturingVertex = R"glsl(#version 410 core
layout(location = 0) in vec4 vPosition;
out vec4 captured;
out float alsoCaptured;
void main() { captured = vPosition; alsoCaptured = 1.0; gl_Position = vPosition; }
)glsl";
  fx::ShaderProgram program;
  // Varyings are registered before Compile because GL fixes the list when the program is linked.
  program.AddFeedbackVarying("captured");
  program.AddFeedbackVarying("alsoCaptured");
  ASSERT_TRUE(program.Compile(kCapturingVertex, nullptr));

  GLint count = 0;
  GLint mode = 0;
  glGetProgramiv(program.GetProgramID(), GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
  glGetProgramiv(program.GetProgramID(), GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
  std::array<char, 32> name{};
  GLsizei size = 0;
  GLenum type = 0;
  // Index 1 is the second varying, counted from 0. Getting "alsoCaptured" back shows that
  // registration order is kept, which decides the layout of an interleaved buffer.
  glGetTransformFeedbackVarying(program.GetProgramID(), 1, static_cast<GLsizei>(name.size()), nullptr, &size,
                                &type, name.data());
  EXPECT_STREQ(name.data(), "alsoCaptured") << "varyings declared out of order";
  program.Release();
}

TEST_F(ShaderProgramTest, ReleaseOfAnUnbuiltObjectMakesNoGlCallAndCanRepeat) {
  fx::ShaderProgram program;
  GlCallCounter counter;
  program.Release();
  program.Release();
  EXPECT_EQ(counter.Total(), 0);
}

TEST_F(ShaderProgramTest, SecondReleaseDoesNothing) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  program.Release();
  // Starts after the first Release, so its total belongs to the second one alone.
  GlCallCounter counter;
  program.Release();
  EXPECT_EQ(counter.Total(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramTest, MissingUniformIsCachedAsMinusOneAndAskedOnce) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  ffglex::ScopedProgramBinding bound(program.GetProgramID());
  {
    GlCallCounter counter;
    program.SetUniform1f("uMissing", 1.0f);
    program.SetUniform1f("uMissing", 2.0f);
    EXPECT_EQ(program.GetUniformLocation("uMissing"), -1);
    // Two setter calls and one direct query share a single GL lookup, so the -1 answer is cached
    // like a real location.
    EXPECT_EQ(counter.Count("glGetUniformLocation"), 1);
    // The setters still call glUniform1f with location -1, which GL ignores without raising an
    // error.
    EXPECT_EQ(counter.Count("glUniform1f"), 2);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The binding ends before Release because GL postpones deleting a program that is still in use.
  bound.EndScope();
  program.Release();
}

TEST_F(ShaderProgramTest, LocationsAreAskedAgainAfterARebuild) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  const GLint first = program.GetUniformLocation("uA");
  EXPECT_GE(first, 0);
  {
    GlCallCounter counter;
    EXPECT_EQ(program.GetUniformLocation("uA"), first);
    EXPECT_EQ(counter.Count("glGetUniformLocation"), 0);
  }
  program.Release();
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  GlCallCounter counter;
  // The rebuilt program may number its uniforms differently, so the answer is compared with a
  // fresh query instead of with first.
  EXPECT_EQ(program.GetUniformLocation("uA"), glGetUniformLocation(program.GetProgramID(), "uA"));
  EXPECT_EQ(counter.Count("glGetUniformLocation"), 2);  // the program's, then the check's own
  program.Release();
}

TEST_F(ShaderProgramTest, ReleasedProgramKeepsNoLocations) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  ASSERT_GE(program.GetUniformLocation("uA"), 0);
  program.Release();
  GlCallCounter counter;
  // A location surviving Release would be returned here without asking GL. The answer of -1 and
  // the one counted query show that the cache was emptied.
  EXPECT_EQ(program.GetUniformLocation("uA"), -1);
  EXPECT_EQ(counter.Count("glGetUniformLocation"), 1);
  ClearGlErrors();  // asking program 0 is an error GL reports and ignores
}

struct SetterCase {
  const char* uniform;
  void (*set)(fx::ShaderProgram&);
  std::array<float, 4> expected;
  // How many leading values of expected are compared. The rest are padding.
  int components;
};

// The expected values are all nonzero, so a component that was not assigned, and still reads 0, is
// noticed. The integer -7 comes back as -7.0 because glGetUniformfv converts it.
const SetterCase kSetters[] = {
    {"uA", [](fx::ShaderProgram& p) { p.SetUniform1f("uA", 1.5f); }, {1.5f}, 1},
    {"uB", [](fx::ShaderProgram& p) { p.SetUniform2f("uB", 1.0f, -2.0f); }, {1.0f, -2.0f}, 2},
    {"uC", [](fx::ShaderProgram& p) { p.SetUniform3f("uC", 3.0f, 4.0f, 5.0f); }, {3.0f, 4.0f, 5.0f}, 3},
    {"uD",
     [](fx::ShaderProgram& p) { p.SetUniform4f("uD", 6.0f, 7.0f, 8.0f, 9.0f); },
     {6.0f, 7.0f, 8.0f, 9.0f},
     4},
    {"uE", [](fx::ShaderProgram& p) { p.SetUniform1i("uE", -7); }, {-7.0f}, 1},
};

TEST_F(ShaderProgramTest, SettersAssignInTheBoundProgram) {
  fx::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kFragment));
  // The glUniform calls write to the program in use, so it has to be bound before the setters run.
  ffglex::ScopedProgramBinding bound(program.GetProgramID());
  for (const SetterCase& c : kSetters) {
    SCOPED_TRACE(c.uniform);
    c.set(program);
    std::array<float, 4> value{};
    glGetUniformfv(program.GetProgramID(), program.GetUniformLocation(c.uniform), value.data());
    for (int i = 0; i < c.components; ++i)
      EXPECT_EQ(value[static_cast<size_t>(i)], c.expected[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  bound.EndScope();
  program.Release();
}

}  // namespace
}  // namespace vmtest
