// GPU test support: one EGL context per test process, float render targets to draw into,
// textures made from float pixels, and read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fx/render_target.h"
#include "fx/screen_quad.h"
#include "fx/shader_program.h"
#include "gl/gl.h"

namespace vmtest {

struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// Pixels read back from a target, row 0 at the bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  Rgba At(int x, int y) const;
};

// A picture of w x h whose texel (x, y) the function gives, row 0 at the bottom.
Image PictureOf(int width, int height, const std::function<Rgba(int x, int y)>& texel);

// Deterministic noise in [0, 1], different per channel; the seed picks the pattern.
Image NoisePicture(int width, int height, std::uint32_t seed);

// Whether two channel values are finite and differ by at most tolerance: a NaN or an infinity
// (a 0/0 or x/0 in a shader) is never near anything, itself included.
bool ChannelsNear(float actual, float expected, float tolerance);

// Fails the test (reporting the first few) where a channel is not near the expected one.
void ExpectImagesNear(const Image& actual, const Image& expected, float tolerance);

// Makes the shared context current, creating it and loading GL entry points on first use.
// Returns false (with a gtest failure) when no context can be made.
bool EnsureGlContext();

// Fixture for tests that need the context; skips nothing, fails loudly without one.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureGlContext()); }
};

// A texture of w x h from RGBA floats (row 0 at the bottom), with the given filter and
// clamp-to-edge wrapping. The caller deletes it.
GLuint MakeTexture(int width, int height, const std::vector<float>& rgba, GLint internalFormat = GL_RGBA32F,
                   GLint filter = GL_NEAREST);

// A test program: a fragment body behind the version line and prelude, with the quad
// vertex shader. Released when it goes out of scope.
class TestProgram {
 public:
  explicit TestProgram(const std::string& fragmentBody);
  ~TestProgram();
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  bool ok() const { return ok_; }
  fx::ShaderProgram& program() { return program_; }

 private:
  fx::ShaderProgram program_;
  bool ok_ = false;
};

// An offscreen target with the screen quad, to draw a program over and read back.
class Canvas {
 public:
  Canvas(int width, int height, GLint internalFormat = GL_RGBA32F);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Binds the target, the program and the textures (unit i gets textures[i]), lets
  // setUniforms set the program's uniforms, draws the quad, and reads the pixels back.
  Image Draw(fx::ShaderProgram& program, const std::function<void(fx::ShaderProgram&)>& setUniforms = {},
             const std::vector<GLuint>& textures = {});

  fx::RenderTarget& target() { return target_; }
  fx::ScreenQuad& quad() { return quad_; }

 private:
  fx::RenderTarget target_;
  fx::ScreenQuad quad_;
};

// Reads w x h RGBA floats from the framebuffer.
Image ReadPixels(GLuint framebuffer, int width, int height);

}  // namespace vmtest
