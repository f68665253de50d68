#include "effect/input_blit.h"

#include <array>

#include "fx/scoped_bindings.h"

namespace veilmark {
namespace {

constexpr std::array<GLint, 4> kNoSwizzle{GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

GLint TextureValue(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

GLint LevelZeroValue(GLenum name) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
  return value;
}

// The composite reads level 0 (from the base level) through the texture's swizzle; a blit reads
// the attached level as stored. Both read the same texels only when the texture is the size the
// host described, so that the picture's texels are where the composite samples.
bool TextureReadsAsStored(const InputTexture& input) {
  ffglex::Scoped2DTextureBinding binding(input.name);
  std::array<GLint, 4> swizzle{};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle.data());
  return TextureValue(GL_TEXTURE_BASE_LEVEL) == 0 && swizzle == kNoSwizzle &&
         LevelZeroValue(GL_TEXTURE_WIDTH) == input.allocatedWidth &&
         LevelZeroValue(GL_TEXTURE_HEIGHT) == input.allocatedHeight;
}

// Complete, and not sRGB-encoded: the composite decodes such a texture, a blit with sRGB
// conversion off copies it as stored.
bool ReadableAsStored() {
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  return encoding == GL_LINEAR;
}

}  // namespace

bool InputBlit::CopyToHost(fx::PassStateScope& passes, const InputTexture& input) {
  if (!passes.HostTargetTakesBlit(input.width, input.height) || !TextureReadsAsStored(input)) return false;
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
  if (framebuffer_ == 0) return false;
  passes.UseOwnReadFramebuffer(framebuffer_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.name, 0);
  const bool readable = ReadableAsStored();
  if (readable) passes.BlitToHostTarget(input.width, input.height);
  // The host may delete its texture; this framebuffer must not keep it alive.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  return readable;
}

void InputBlit::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  framebuffer_ = 0;
}

}  // namespace veilmark
