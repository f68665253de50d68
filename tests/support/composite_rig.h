// Draws the real composite program into small float targets, with input and pre-blurred
// textures that a test makes from a pattern.
#pragma once

#include <functional>
#include <optional>

#include "tests/support/composite_uniforms.h"
#include "tests/support/gl_test.h"

namespace vmtest {

// A texture a test owns; deleted when it goes out of scope.
class OwnedTexture {
 public:
  explicit OwnedTexture(GLuint id) : id_(id) {}
  ~OwnedTexture();
  OwnedTexture(OwnedTexture&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  OwnedTexture& operator=(OwnedTexture&&) = delete;
  OwnedTexture(const OwnedTexture&) = delete;
  OwnedTexture& operator=(const OwnedTexture&) = delete;

  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

// The colour of texel (x, y), row 0 at the bottom.
using Pattern = std::function<Rgba(int x, int y)>;

OwnedTexture PatternTexture(int width, int height, const Pattern& pattern, GLint filter = GL_NEAREST);
OwnedTexture SolidTexture(int width, int height, Rgba colour);

// Compares every pixel with the expected colour; pixels for which expected gives nothing are not
// checked. Reports the first few mismatches.
void ExpectImageNear(const Image& image, const std::function<std::optional<Rgba>(int x, int y)>& expected,
                     float tolerance);

class CompositeRig {
 public:
  CompositeRig();

  bool ok() const { return program_.ok(); }
  fx::ShaderProgram& program() { return program_.program(); }

  // Draws a width x height frame with the input on unit 0 and the pre-blurred picture on unit 1.
  Image Draw(int width, int height, const CompositeUniforms& u, GLuint input, GLuint blurred);

 private:
  TestProgram program_;
};

// Fixture for composite tests: the context and one composite program shared by the process.
class CompositeTest : public GlTest {
 protected:
  void SetUp() override;
  static CompositeRig& rig();
};

}  // namespace vmtest
