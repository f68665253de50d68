/*
 * Draws two triangles that cover the whole viewport. Create uploads the vertices once and records
 * their layout in a vertex array, so Draw only has to bind that array; the caller sets the
 * program, its inputs and the target beforehand. Release has to come before a second Create, which
 * overwrites both names.
 */
#include "fx/screen_quad.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "fx/scoped_bindings.h"

namespace fx {
namespace {

constexpr int kFloatsPerVertex = 5;  // u, v, x, y, z
constexpr int kVertexCount = 6;
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
constexpr std::uintptr_t kUvOffset = 0;
constexpr std::uintptr_t kPositionOffset = 2 * sizeof(float);
// The program in use has to read the position from attribute 0 and the texture coordinates from
// attribute 1.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kUvLocation = 1;

using VertexData = std::array<float, kFloatsPerVertex * kVertexCount>;

// Top-left, top-right, bottom-left; bottom-left, top-right, bottom-right.
constexpr VertexData kVertices = {
    0, 1, -1, 1,  0,  //
    1, 1, 1,  1,  0,  //
    0, 0, -1, -1, 0,  //
    0, 0, -1, -1, 0,  //
    1, 1, 1,  1,  0,  //
    1, 0, 1,  -1, 0,  //
};

VertexData Vertices(bool flip) {
  VertexData vertices = kVertices;
  if (flip) {
    for (int i = 0; i < kVertexCount; ++i) {
      float& v = vertices[static_cast<std::size_t>(i * kFloatsPerVertex + 1)];
      // Swaps the picture's top and bottom: v goes from 1 to 0 on the top edge and from 0 to 1 on
      // the bottom, while the positions stay.
      v = 1.0f - v;
    }
  }
  return vertices;
}

}  // namespace

bool ScreenQuad::Create(bool flip) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  if (vertexArray_ == 0 || vertexBuffer_ == 0) {
    // One of the two may exist; the deletes ignore a name of 0.
    Release();
    return false;
  }
  ffglex::ScopedVertexArrayBinding vertexArrayScope(vertexArray_);
  ffglex::ScopedVBOBinding bufferScope(vertexBuffer_);
  const VertexData vertices = Vertices(flip);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPositionLocation);
  // Each vertex takes 20 bytes, with the position starting at byte 8, after u and v.
  glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(kPositionOffset));
  glEnableVertexAttribArray(kUvLocation);
  glVertexAttribPointer(kUvLocation, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(kUvOffset));
  bufferScope.EndScope();
  vertexArrayScope.EndScope();
  return true;
}

void ScreenQuad::Draw() const {
  if (vertexArray_ == 0 || vertexBuffer_ == 0) return;
  ffglex::ScopedVertexArrayBinding vertexArrayScope(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, kVertexCount);
}

void ScreenQuad::Release() {
  glDeleteBuffers(1, &vertexBuffer_);
  vertexBuffer_ = 0;
  glDeleteVertexArrays(1, &vertexArray_);
  vertexArray_ = 0;
}

}  // namespace fx
