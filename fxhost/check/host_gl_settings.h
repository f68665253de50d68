// The GL state real hosts leave around a plugin's frame, as a table: blending, a scissor box,
// colour masks, sRGB, depth and stencil tests, culling, line polygons, sampler objects, a
// pixel-unpack buffer, another framebuffer and viewport than the records name, a logic op, the
// masks and blending of single draw buffers, and all of these at once. Beside every row the host
// keeps objects and settings of its own bound (program, textures, buffers, pixel store, stencil
// settings). fxhost check sends frames under each row; the project's tests also compare the
// pictures drawn under them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gl/gl.h"

namespace fxhost {

// The unit the host leaves active, beside its textures on units 0 and 1.
constexpr GLint kHostTextureUnit = 3;

// The host's own objects: textures for units 0, 1 and kHostTextureUnit, a program, a sampler that
// would make any picture blocky and wrapped, a pixel-unpack buffer far too small for any
// allocation, and a vertex array, an array buffer and a pixel-pack buffer it keeps bound. Made
// with a context current; released explicitly.
class HostObjects {
 public:
  bool Create(std::string* error);
  void Release();

  // Textures for units 0, 1 and kHostTextureUnit, in that order.
  GLuint Texture(size_t i) const { return textures_[i]; }
  GLuint Program() const { return program_; }
  GLuint Sampler() const { return sampler_; }
  GLuint UnpackBuffer() const { return unpackBuffer_; }
  GLuint VertexArray() const { return vertexArray_; }
  GLuint ArrayBuffer() const { return buffers_[0]; }
  GLuint PackBuffer() const { return buffers_[1]; }

 private:
  std::array<GLuint, 3> textures_{};
  GLuint vertexArray_ = 0;
  std::array<GLuint, 2> buffers_{};
  GLuint program_ = 0;
  GLuint sampler_ = 0;
  GLuint unpackBuffer_ = 0;
};

// State the host keeps across the plugin's frame that no picture depends on: its program, its
// textures (with unit kHostTextureUnit active), another framebuffer bound for reading, a clear
// colour, an array buffer, a pixel-pack buffer, pixel-store settings, a blend colour and stencil
// settings with the stencil test off.
void SetHostBindings(const HostObjects& host, GLuint readFramebuffer);

// GL's defaults for everything the rows and the bindings set, framebuffer 0 bound and the
// viewport at width x height.
void ResetHostState(int width, int height);

// One way a host leaves its state. beforeFrame sets state the plugin replaces for every draw of
// its own; finalDraw sets state the plugin keeps for its draw into the host's framebuffer, so
// that the picture expected is the clean one drawn under it.
struct HostStateRow {
  const char* name;
  std::function<void(const HostObjects&)> beforeFrame;
  std::function<void()> finalDraw;
  GLint framebufferFormat = GL_RGBA8;
  // The frame record names another framebuffer than the one bound.
  bool recordNamesAnotherFramebuffer = false;
};

// The rows for a host framebuffer of width x height, the last one all the others at once.
std::vector<HostStateRow> HostStateRows(int width, int height);

}  // namespace fxhost
