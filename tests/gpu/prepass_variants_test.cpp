// The pre-pass programs specialised per kernel and per direction draw the pixels of the full
// programs, which choose by uType and uUp: every kernel of the blur-kernel shader, and the dual
// filter's down and up passes, into 8-bit targets compared byte for byte.
#include <cmath>
#include <string>

#include "effect/prepass_uniforms.h"
#include "effect/treatments.h"
#include "fx/program_cache.h"
#include "shaders/effect_bodies.h"
#include "tests/support/gl_test.h"

namespace vmtest {
namespace {

using veilmark::IdOf;
using veilmark::Kernel;

// Each test draws the same source with the same uniforms twice, once without definitions and once
// with a variant's, so the definitions are the only difference between the two images.
class PrepassVariantsTest : public GlTest {
 protected:
  // Builds the program, sets its uniforms through its table, draws once and releases it, so no
  // program outlives the call. Empty definitions give the full program. The source texture stays
  // with the caller.
  template <class Values, std::size_t N>
  static Image Draw(const std::string& definitions, const char* body, const fx::UniformLayout& layout,
                    const std::array<fx::UniformField<Values>, N>& fields, const Values& values,
                    GLuint source, int width, int height) {
    fx::TabledProgram program;
    EXPECT_TRUE(fx::BuildTabledProgram(program, definitions, body, layout)) << definitions;
    Canvas canvas(width, height, GL_RGBA8);
    const Image image = canvas.Draw(
        program.program, [&](fx::ShaderProgram&) { program.uniforms.Set(fields, values); }, {source});
    fx::ReleaseTabledProgram(program);
    return image;
  }
};

TEST_F(PrepassVariantsTest, EveryKernelDrawsTheFullProgramsPixels) {
  const Image picture = NoisePicture(40, 30, 5u);
  const GLuint source = MakeTexture(40, 30, picture.rgba, GL_RGBA8, GL_LINEAR);
  // A direction along neither axis nor a diagonal, about (0.83, 0.56) as a unit vector.
  const float angle = 0.6f;
  for (const auto& kernel : veilmark::kKernels) {
    // The dual filter has a shader and uniforms of its own and is covered by the next test.
    if (kernel.id == Kernel::kDualFilter) continue;
    SCOPED_TRACE(kernel.name);
    // A 40 x 30 reduced picture of a 160 x 120 composition.
    const veilmark::KernelUniforms uniforms{
        {160.0f, 120.0f}, IdOf(kernel.id), 23.0f, {std::cos(angle), std::sin(angle)}, {0.4f, 0.55f}, 0.0f};
    const Image full = Draw("", shaders::kBlurKernelFragment, veilmark::KernelLayout(),
                            veilmark::kKernelUniformFields, uniforms, source, 40, 30);
    const Image specialised =
        Draw(veilmark::KernelDefinitions(kernel.id), shaders::kBlurKernelFragment, veilmark::KernelLayout(),
             veilmark::kKernelUniformFields, uniforms, source, 40, 30);
    // A tolerance of 0 makes a difference of one 8-bit step in any channel a failure.
    ExpectImagesNear(specialised, full, 0.0f);
  }
  glDeleteTextures(1, &source);
}

TEST_F(PrepassVariantsTest, DualFilterDownAndUpDrawTheFullProgramsPixels) {
  const Image picture = NoisePicture(37, 22, 9u);
  const GLuint source = MakeTexture(37, 22, picture.rgba, GL_RGBA8, GL_LINEAR);
  // The texel size is the source's in both directions, not that of the target being drawn.
  const std::array<float, 2> texel{1.0f / 37.0f, 1.0f / 22.0f};
  for (const bool up : {false, true}) {
    SCOPED_TRACE(up ? "up" : "down");
    const veilmark::DualFilterUniforms uniforms{texel, up ? 1 : 0};
    // Up doubles the 37 x 22 source to 74 x 44. Down halves it to 18 x 11, rounding the odd width
    // down, so the horizontal ratio is not exactly 2 and the taps do not line up with the source
    // texels in every column.
    const int width = up ? 74 : 18;
    const int height = up ? 44 : 11;
    const Image full =
        Draw("", shaders::kDualFilterFragment, veilmark::PrepassLayoutOf(veilmark::kDualFilterUniformFields),
             veilmark::kDualFilterUniformFields, uniforms, source, width, height);
    const Image specialised = Draw(veilmark::DualFilterDefinitions(up), shaders::kDualFilterFragment,
                                   veilmark::PrepassLayoutOf(veilmark::kDualFilterUniformFields),
                                   veilmark::kDualFilterUniformFields, uniforms, source, width, height);
    ExpectImagesNear(specialised, full, 0.0f);
  }
  glDeleteTextures(1, &source);
}

}  // namespace
}  // namespace vmtest
