// The baseline a frame is measured against: the input texture drawn unchanged into the host
// framebuffer with one textured full-screen triangle, the least any effect has to do.
#pragma once

#include <string>

#include "gl/gl.h"

namespace vmbench {

class TextureCopy {
 public:
  TextureCopy() = default;
  TextureCopy(const TextureCopy&) = delete;
  TextureCopy& operator=(const TextureCopy&) = delete;

  // Needs the GL context current. On failure nothing stays made and *error says why.
  bool Create(std::string* error);
  void Release();

  // Draws the whole texture over the whole width x height framebuffer.
  void Draw(GLuint texture, GLuint framebuffer, int width, int height) const;

 private:
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
};

}  // namespace vmbench
