/*
 * Gives tests a shared GL context, pictures computed on the CPU, textures, and a canvas that draws
 * a program and reads it back as floats. EnsureGlContext has to succeed before anything here
 * touches GL. Pictures and read-backs use the same layout, four floats per pixel in rows, so they
 * can be compared directly.
 */
#include "tests/support/gl_test.h"

#include <cmath>

#include "effect/option_ids.h"
#include "fx/scoped_bindings.h"
#include "fx/shader_assembly.h"
#include "fxhost/platform/gl_entry_points.h"
#include "fxhost/platform/headless_context.h"

namespace vmtest {

Rgba Image::At(int x, int y) const {
  // In a picture 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36. The coordinates are not
  // checked.
  const size_t i = static_cast<size_t>((y * width + x) * 4);
  return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image PictureOf(int width, int height, const std::function<Rgba(int x, int y)>& texel) {
  Image picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = texel(x, y);
      picture.rgba.insert(picture.rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return picture;
}

Image NoisePicture(int width, int height, std::uint32_t seed) {
  std::uint32_t state = seed;
  const auto next = [&state] {
    // The unsigned arithmetic wraps modulo 2^32, which is well defined, so a seed gives the same
    // sequence on every platform.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result stays below 1. Seed 0 gives state
    // 1013904223, then 3960563 / 16777216, about 0.236.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  // Braced initialisers are evaluated left to right, so the channels draw from the sequence in the
  // order r, g, b, a.
  return PictureOf(width, height, [&](int, int) { return Rgba{next(), next(), next(), next()}; });
}

bool ChannelsNear(float actual, float expected, float tolerance) {
  return std::isfinite(actual) && std::isfinite(expected) && std::abs(actual - expected) <= tolerance;
}

void ExpectImagesNear(const Image& actual, const Image& expected, float tolerance) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  int reported = 0;
  for (size_t i = 0; i < actual.rgba.size() && reported < 5; ++i) {
    if (!ChannelsNear(actual.rgba[i], expected.rgba[i], tolerance)) {
      // Index 37 in a picture 4 wide is value 1 of pixel 9, reported as pixel 1, 2 channel 1.
      ADD_FAILURE() << "pixel " << i / 4 % static_cast<size_t>(actual.width) << ", "
                    << i / 4 / static_cast<size_t>(actual.width) << " channel " << i % 4 << ": "
                    << actual.rgba[i] << " instead of " << expected.rgba[i];
      ++reported;
    }
  }
}

namespace {

// The plugin hands its shader preamble over while its library loads; a test process links the
// effect without its registration, so it hands the preamble over itself, before its first shader.
bool HandOverShaderPreamble() {
  fx::SetShaderPreamble(veilmark::OptionIdDefinitions());
  return true;
}

}  // namespace

bool EnsureGlContext() {
  // Lives for the whole test process; the process ends with the context current.
  static fxhost::HeadlessContext context;
  static std::string error;
  static const bool preamble = HandOverShaderPreamble();
  // These statics are initialised once, in this order, so the preamble is set before any shader. A
  // failed attempt is not repeated: each later call reports the same error.
  static const bool ready = preamble && context.Create(4, 1, &error) && fxhost::LoadGlEntryPoints(&error);
  if (!ready) {
    ADD_FAILURE() << "no OpenGL context: " << error;
    return false;
  }
  return context.MakeCurrent();
}

GLuint MakeTexture(int width, int height, const std::vector<float>& rgba, GLint internalFormat,
                   GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // With no pixels, the null pointer allocates storage whose contents are undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_FLOAT,
               rgba.empty() ? nullptr : rgba.data());
  // GL's default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// program_ is declared before ok_, so it is already constructed when the compile fills it.
TestProgram::TestProgram(const std::string& fragmentBody)
    : ok_(fx::CompileWithPrelude(program_, fragmentBody.c_str())) {}

TestProgram::~TestProgram() { program_.Release(); }

Canvas::Canvas(int width, int height, GLint internalFormat) {
  fx::PassStateScope passes;
  EXPECT_TRUE(target_.EnsureSize(width, height, internalFormat, passes));
  EXPECT_TRUE(quad_.Create(false));
}

Canvas::~Canvas() {
  quad_.Release();
  target_.Release();
}

Image Canvas::Draw(fx::ShaderProgram& program, const std::function<void(fx::ShaderProgram&)>& setUniforms,
                   const std::vector<GLuint>& textures) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_.Framebuffer());
  glViewport(0, 0, target_.Width(), target_.Height());
  for (size_t unit = 0; unit < textures.size(); ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, textures[unit]);
  }
  {
    ffglex::ScopedProgramBinding programScope(program.GetProgramID());
    // glUniform calls act on the current program, so the callback must run inside this scope.
    if (setUniforms) setUniforms(program);
    quad_.Draw();
  }
  for (size_t unit = 0; unit < textures.size(); ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  // ReadPixels resets only the read binding; the line after it unbinds the draw side too.
  Image image = ReadPixels(target_.Framebuffer(), target_.Width(), target_.Height());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

Image ReadPixels(GLuint framebuffer, int width, int height) {
  Image image{width, height, std::vector<float>(static_cast<size_t>(width * height * 4))};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, image.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return image;
}

}  // namespace vmtest
