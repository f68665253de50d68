#include "fx/render_target.h"

namespace fx {
namespace {

GLenum PixelType(GLint internalFormat) {
  return internalFormat == GL_RGBA16F || internalFormat == GL_RGBA32F ? GL_FLOAT : GL_UNSIGNED_BYTE;
}

void AllocateTexture(GLuint texture, GLint width, GLint height, GLint internalFormat) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, PixelType(internalFormat),
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

bool RenderTarget::EnsureSize(GLint width, GLint height, GLint internalFormat) {
  const GLint w = width > 0 ? width : 1;
  const GLint h = height > 0 ? height : 1;
  if (framebuffer_ != 0 && w == width_ && h == height_ && internalFormat == internalFormat_) return true;

  Release();
  width_ = w;
  height_ = h;
  internalFormat_ = internalFormat;

  glGenTextures(1, &texture_);
  AllocateTexture(texture_, w, h, internalFormat);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glViewport(0, 0, w, h);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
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
