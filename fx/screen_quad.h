// Two triangles covering the viewport, each corner with a texture coordinate: one vertex
// array and one buffer. Release is explicit; the destructor makes no GL call.
#pragma once

#include "gl/gl.h"

namespace fx {

class ScreenQuad {
 public:
  ScreenQuad() = default;
  ScreenQuad(const ScreenQuad&) = delete;
  ScreenQuad& operator=(const ScreenQuad&) = delete;

  // flip turns the texture coordinates upside down.
  bool Create(bool flip);
  // Draws into whatever framebuffer, viewport, program and textures the caller set up.
  void Draw() const;
  void Release();

  GLuint VertexArray() const { return vertexArray_; }
  GLuint VertexBuffer() const { return vertexBuffer_; }

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
};

}  // namespace fx
