/*
 * Builds input textures, draws them through the composite shader and compares the resulting image
 * with expected pixels. The fixture shares one rig, whose full program is compiled on first use;
 * Draw uses that program, while DrawWith takes any tabled program, so both go through the same
 * path. A current GL context is needed throughout, from compiling to deleting textures.
 */
#include "tests/support/composite_rig.h"

#include <cmath>
#include <vector>

#include "shaders/effect_bodies.h"

namespace vmtest {

OwnedTexture::~OwnedTexture() {
  if (id_ != 0) glDeleteTextures(1, &id_);
}

OwnedTexture PatternTexture(int width, int height, const Pattern& pattern, GLint filter) {
  // Texels are laid out row by row from y = 0, which GL takes as the bottom row. The 32-bit float
  // format keeps pattern values outside 0 to 1 unclamped.
  std::vector<float> rgba;
  rgba.reserve(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = pattern(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return OwnedTexture(MakeTexture(width, height, rgba, GL_RGBA32F, filter));
}

OwnedTexture SolidTexture(int width, int height, Rgba colour) {
  return PatternTexture(width, height, [colour](int, int) { return colour; });
}

void ExpectImageNear(const Image& image, const std::function<std::optional<Rgba>(int x, int y)>& expected,
                     float tolerance) {
  constexpr int kReported = 5;
  int mismatches = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::optional<Rgba> want = expected(x, y);
      // A pixel without an expected value is left out of the comparison, so a test can skip places
      // such as edges.
      if (!want) continue;
      const Rgba got = image.At(x, y);
      // A NaN channel fails its comparison and so counts as a mismatch.
      const bool near = std::abs(got.r - want->r) <= tolerance && std::abs(got.g - want->g) <= tolerance &&
                        std::abs(got.b - want->b) <= tolerance && std::abs(got.a - want->a) <= tolerance;
      if (near) continue;
      // Details are printed for the first five mismatches, but counting goes on so that the final
      // check reports the total.
      if (++mismatches <= kReported) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got (" << got.r << ", " << got.g << ", " << got.b
                      << ", " << got.a << "), want (" << want->r << ", " << want->g << ", " << want->b << ", "
                      << want->a << ")";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "pixels off by more than " << tolerance;
}

CompositeRig::CompositeRig()
    : ok_(fx::BuildTabledProgram(full_, "", shaders::kCompositeFragment,
                                 veilmark::CompositeUniformLayout())) {}

CompositeRig::~CompositeRig() { fx::ReleaseTabledProgram(full_); }

Image CompositeRig::Draw(int width, int height, const CompositeUniforms& u, GLuint input, GLuint blurred) {
  return DrawWith(full_, width, height, u, input, blurred);
}

Image CompositeRig::DrawWith(fx::TabledProgram& program, int width, int height, const CompositeUniforms& u,
                             GLuint input, GLuint blurred, GLint format) {
  Canvas canvas(width, height, format);
  // The table holds locations looked up for this very program, so the two must come from the same
  // TabledProgram. The order of the textures matters too: input first, blurred second.
  return canvas.Draw(program.program,
                     [&](fx::ShaderProgram&) { program.uniforms.Set(veilmark::kCompositeUniformFields, u); },
                     {input, blurred});
}

void CompositeTest::SetUp() {
  // The base set-up has to come first, since the first call to rig() compiles shaders. A failed
  // build stops here, and the test body does not run.
  GlTest::SetUp();
  ASSERT_TRUE(rig().ok());
}

CompositeRig& CompositeTest::rig() {
  // Compiled once, with the process's context current; lives as long as the process.
  static CompositeRig shared;
  return shared;
}

}  // namespace vmtest
