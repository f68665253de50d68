// The cheapest copy of the input picture into the host's framebuffer, for frames that draw the
// input unchanged: a framebuffer blit, where it gives exactly the pixels the composite would draw.
// One framebuffer object, made on the first blit, reads the input texture; it holds the texture
// only during the blit. Release is explicit; the destructor makes no GL call.
#pragma once

#include "effect/input_texture.h"
#include "fx/pass_state_scope.h"
#include "gl/gl.h"

namespace veilmark {

class InputBlit {
 public:
  InputBlit() = default;
  InputBlit(const InputBlit&) = delete;
  InputBlit& operator=(const InputBlit&) = delete;

  // Copies the picture onto the host's viewport and answers true, or answers false and draws
  // nothing when a blit could differ from the draw: another viewport size, host state a blit
  // ignores, a texture whose level 0 is not the picture as described, read through a swizzle or
  // sRGB-decoded, or one that cannot be read as a framebuffer.
  bool CopyToHost(fx::PassStateScope& passes, const InputTexture& input);
  void Release();

 private:
  GLuint framebuffer_ = 0;
};

}  // namespace veilmark
