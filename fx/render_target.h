// An offscreen picture: one 2-D texture and the framebuffer that has it as its only colour
// attachment. Release is explicit; the destructor makes no GL call.
#pragma once

#include "gl/gl.h"
#include "fx/pass_state_scope.h"

namespace fx {

class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Keeps a target of this size and format as it is (no GL call); otherwise re-creates it,
  // transparent black, under the pass state of the frame's scope, which puts back what the
  // creation changed when it ends. Sizes below 1 count as 1. False when the framebuffer is
  // incomplete.
  bool EnsureSize(GLint width, GLint height, GLint internalFormat, PassStateScope& passes);
  void Release();

  GLuint Framebuffer() const { return framebuffer_; }
  GLuint Texture() const { return texture_; }
  GLint Width() const { return width_; }
  GLint Height() const { return height_; }
  GLint InternalFormat() const { return internalFormat_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  GLint width_ = 0;
  GLint height_ = 0;
  GLint internalFormat_ = GL_RGBA8;
};

}  // namespace fx
