// Uniform tables: each program's list of fields agrees with its shader (every listed name is a
// uniform the full program uses, and every uniform it uses is listed); names are looked up once
// after linking, so setting the values makes one GL call per uniform the program has; uniforms a
// specialised program lost are skipped; a listed name the text does not declare is reported once.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "effect/composite_uniforms.h"
#include "effect/prepass_uniforms.h"
#include "fx/program_cache.h"
#include "shaders/effect_bodies.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_errors.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

struct ListCase {
  const char* name;
  const char* body;
  fx::UniformLayout layout;
  // Sets every field of the list on a table of the current program.
  std::function<void(const fx::UniformTable&)> setAll;
};

template <class Values, std::size_t N>
std::function<void(const fx::UniformTable&)> SetAll(const std::array<fx::UniformField<Values>, N>& fields) {
  return [&fields](const fx::UniformTable& table) { table.Set(fields, Values{}); };
}

std::vector<ListCase> Lists() {
  return {
      {"composite", shaders::kCompositeFragment, veilmark::CompositeUniformLayout(),
       SetAll(veilmark::kCompositeUniformFields)},
      {"blur kernel", shaders::kBlurKernelFragment, veilmark::KernelLayout(),
       SetAll(veilmark::kKernelUniformFields)},
      {"dual filter", shaders::kDualFilterFragment,
       veilmark::PrepassLayoutOf(veilmark::kDualFilterUniformFields),
       SetAll(veilmark::kDualFilterUniformFields)},
      {"downsample", shaders::kDownsampleFragment,
       veilmark::PrepassLayoutOf(veilmark::kDownsampleUniformFields),
       SetAll(veilmark::kDownsampleUniformFields)},
  };
}

// The uniform assignments a piece of work made.
int UniformCalls(const GlCallCounter& counter) {
  int calls = 0;
  for (const char* function : {"glUniform1i", "glUniform1f", "glUniform2f", "glUniform3f", "glUniform4f"}) {
    calls += counter.Count(function);
  }
  return calls;
}

std::set<std::string> ActiveUniforms(GLuint program) {
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  std::set<std::string> names;
  for (GLint i = 0; i < count; ++i) {
    char name[64] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    const std::string active = name;
    names.insert(active.substr(0, active.find('[')));  // an array by its name
  }
  return names;
}

// A body with two of the three fields a test struct lists, and the third only in a comment.
struct Probe {
  float gain;
  std::array<float, 2> shift;
  std::int32_t unused;
};

constexpr std::array<fx::UniformField<Probe>, 3> kProbeFields = {{
    fx::Field<&Probe::gain>("uGain"),
    fx::Field<&Probe::unused>("uUnused"),
    fx::Field<&Probe::shift>("uShift"),
}};

constexpr const char* kProbeBody = R"glsl(
out vec4 fragColor;
uniform float uGain;
uniform vec2 uShift;
// uUnused is not declared.
void main() { fragColor = vec4(uShift * uGain, 0.0, 1.0); }
)glsl";

TEST(UniformTableTest, EveryListNamesExactlyTheUniformsItsFullProgramUses) {
  ASSERT_TRUE(EnsureGlContext());
  for (const ListCase& c : Lists()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(fx::UndeclaredUniforms(c.body, c.layout).empty());
    fx::TabledProgram full;
    ASSERT_TRUE(fx::BuildTabledProgram(full, "", c.body, c.layout));
    std::set<std::string> listed(c.layout.names.begin(), c.layout.names.end());
    for (const fx::SamplerUnit& sampler : c.layout.samplers) listed.insert(sampler.name);
    for (const fx::ConstantVec2Array& constant : c.layout.constants) listed.insert(constant.name);
    listed.insert(c.layout.initialised.begin(), c.layout.initialised.end());
    EXPECT_EQ(ActiveUniforms(full.program.GetProgramID()), listed);
    // Every field was resolved: setting them all assigns each one.
    glUseProgram(full.program.GetProgramID());
    {
      GlCallCounter counter;
      c.setAll(full.uniforms);
      EXPECT_EQ(UniformCalls(counter), static_cast<int>(c.layout.names.size()));
    }
    glUseProgram(0);
    fx::ReleaseTabledProgram(full);
  }
}

TEST(UniformTableTest, SettingMakesOneCallPerPresentUniformAndSkipsTheRest) {
  ASSERT_TRUE(EnsureGlContext());
  fx::TabledProgram probe;
  ASSERT_TRUE(fx::BuildTabledProgram(probe, "", kProbeBody, fx::LayoutOf(kProbeFields, {})));
  const GLuint program = probe.program.GetProgramID();
  ASSERT_EQ(glGetUniformLocation(program, "uUnused"), -1) << "the body does not declare the second field";
  glUseProgram(program);
  ClearGlErrors();
  {
    GlCallCounter counter;
    probe.uniforms.Set(kProbeFields, Probe{2.5f, {0.25f, -1.0f}, 7});
    EXPECT_EQ(counter.Count("glGetUniformLocation"), 0);
    EXPECT_EQ(counter.Count("glUniform1f"), 1);
    EXPECT_EQ(counter.Count("glUniform2f"), 1);
    EXPECT_EQ(counter.Count("glUniform1i"), 0);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  float gain = 0.0f;
  std::array<float, 2> shift{};
  glGetUniformfv(program, glGetUniformLocation(program, "uGain"), &gain);
  glGetUniformfv(program, glGetUniformLocation(program, "uShift"), shift.data());
  EXPECT_EQ(gain, 2.5f);
  EXPECT_EQ(shift, (std::array<float, 2>{0.25f, -1.0f}));
  glUseProgram(0);
  fx::ReleaseTabledProgram(probe);
}

TEST(UniformTableTest, SamplersAreBoundToTheirUnitsOnceAfterLinking) {
  ASSERT_TRUE(EnsureGlContext());
  fx::TabledProgram composite;
  ASSERT_TRUE(
      fx::BuildTabledProgram(composite, "", shaders::kCompositeFragment, veilmark::CompositeUniformLayout()));
  const GLuint program = composite.program.GetProgramID();
  for (const auto& [name, unit] : {std::pair<const char*, GLint>{"uTex", veilmark::kInputUnit},
                                   std::pair<const char*, GLint>{"uBlur", veilmark::kBlurUnit}}) {
    GLint bound = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &bound);
    EXPECT_EQ(bound, unit) << name;
  }
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  fx::ReleaseTabledProgram(composite);
}

TEST(UniformTableTest, AListedNameTheTextDoesNotDeclareIsReportedOnce) {
  ASSERT_TRUE(EnsureGlContext());
  EXPECT_EQ(fx::UndeclaredUniforms(kProbeBody, fx::LayoutOf(kProbeFields, {{"uSource", 0}})),
            (std::vector<std::string>{"uUnused", "uSource"}));
  fx::ProgramCache cache(kProbeBody, fx::LayoutOf(kProbeFields, {}), 2);
  // A renderer where variants pay, at rest: each variant is built when first asked for.
  fx::ProgramPacing pacing;
  pacing.Start({true, false}, "");
  testing::internal::CaptureStdout();
  EXPECT_NE(cache.Select("#define A 1\n", pacing).program, nullptr);
  EXPECT_NE(cache.Select("#define A 2\n", pacing).program, nullptr);
  EXPECT_NE(cache.Select("#define A 3\n", pacing).program, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  cache.Release();
  const std::string line = "Uniform not declared in the shader text: uUnused";
  const size_t first = out.find(line);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
}

}  // namespace
}  // namespace vmtest
