// Draws the real composite program into small float targets, with input and pre-blurred
// textures that a test makes from a pattern.
#pragma once

#include <functional>
#include <optional>

#include "fx/program_cache.h"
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
  // The full composite program: every branch chosen by the uniforms.
  CompositeRig();
  ~CompositeRig();
  CompositeRig(const CompositeRig&) = delete;
  CompositeRig& operator=(const CompositeRig&) = delete;

  bool ok() const { return ok_; }
  fx::TabledProgram& full() { return full_; }

  // Draws a width x height frame with the input on unit 0 and the pre-blurred picture on unit 1,
  // with the full program.
  Image Draw(int width, int height, const CompositeUniforms& u, GLuint input, GLuint blurred);
  // The same with the given program, into a target of the given format.
  static Image DrawWith(fx::TabledProgram& program, int width, int height, const CompositeUniforms& u,
                        GLuint input, GLuint blurred, GLint format = GL_RGBA32F);

 private:
  fx::TabledProgram full_;
  bool ok_ = false;
};

// Fixture for composite tests: the context and one composite program shared by the process.
class CompositeTest : public GlTest {
 protected:
  void SetUp() override;
  static CompositeRig& rig();
};

}  // namespace vmtest
