/*
 * Creates and deletes the texture and framebuffer of an offscreen picture. EnsureSize compares the
 * clamped size and the format with the stored ones and rebuilds only on a difference, deleting the
 * old pair first. In a rebuild the pass scope has to bind the new framebuffer before the texture
 * is attached, checked and cleared, since those steps act on whatever is bound.
 */
#include "fx/render_target.h"

#include "fx/scoped_bindings.h"

namespace fx {
namespace {

GLenum PixelType(GLint internalFormat) {
  return internalFormat == GL_RGBA16F || internalFormat == GL_RGBA32F ? GL_FLOAT : GL_UNSIGNED_BYTE;
}

// On unit 0, which the pass scope made active.
void AllocateTexture(GLuint texture, GLint width, GLint height, GLint internalFormat) {
  ffglex::Scoped2DTextureBinding binding(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, PixelType(internalFormat),
               nullptr);
  // GL's default minifying filter reads mipmaps; with only level 0 allocated, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool RenderTarget::EnsureSize(GLint width, GLint height, GLint internalFormat, PassStateScope& passes) {
  // Clamped before the comparison, so a repeated request for 0 x 0 matches the stored 1 x 1 and
  // rebuilds nothing.
  const GLint w = width > 0 ? width : 1;
  const GLint h = height > 0 ? height : 1;
  if (framebuffer_ != 0 && w == width_ && h == height_ && internalFormat == internalFormat_) return true;

  Release();
  width_ = w;
  height_ = h;
  internalFormat_ = internalFormat;

  // With a pixel-unpack buffer bound, glTexImage2D would take the null pointer as offset 0 into
  // that buffer.
  passes.PrepareAllocation();
  glGenTextures(1, &texture_);
  AllocateTexture(texture_, w, h, internalFormat);
  glGenFramebuffers(1, &framebuffer_);
  passes.UseOwnTarget(framebuffer_, w, h);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    passes.ClearOwnTarget();
    return true;
  }
  // Clears framebuffer_ too, so the next call tries again.
  Release();
  return false;
}

void RenderTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  framebuffer_ = 0;
  texture_ = 0;
  width_ = 0;
  height_ = 0;
}

}  // namespace fx
