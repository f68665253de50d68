// The GL state of one frame's passes, owned in one place. A frame opens the scope before its
// first GL change: it reads the host's state once, with a fixed set of queries, and makes unit 0
// active. Each pass then asks for the state it draws under (its target, its program and the
// textures on units 0 and 1, the only units the passes use) just before it draws, and when the
// scope ends every host value it changed is put back. A frame that drew or blitted anything ends
// with program 0, units 0 and 1 empty and unit 0 active.
//
// Scoped bindings keep working under the scope: each binds within one call and ends with its
// binding at 0, as the quad's vertex array does around its draw (so no vertex array is bound
// between passes or after the frame), a texture while it is allocated, a program while its
// uniforms are resolved. A pass's own state is set after them, so none has to end early.
#pragma once

#include <array>

#include "fx/scoped_bindings.h"
#include "gl/gl.h"

namespace fx {

// The fixed-function state a draw depends on. Blending and the colour mask are those of draw
// buffer 0, the only one the passes write: the host's other draw buffers are never touched.
struct RasterState {
  bool blend = false;
  bool logicOp = false;
  bool scissorTest = false;
  bool depthTest = false;
  bool cullFace = false;
  bool framebufferSrgb = false;
  GLint polygonMode = GL_FILL;
  std::array<GLboolean, 4> colorMask{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

class PassStateScope {
 public:
  PassStateScope();
  ~PassStateScope() { EndScope(); }
  PassStateScope(const PassStateScope&) = delete;
  PassStateScope& operator=(const PassStateScope&) = delete;

  // Drawing into the whole of one of the plugin's own framebuffers: it is bound for drawing and
  // reading with the viewport (0, 0, width, height); no blending, logic op, scissor, depth test
  // or culling, filled polygons, every channel written, no sRGB conversion, sampler 0 on units 0
  // and 1.
  void UseOwnTarget(GLuint framebuffer, GLint width, GLint height);
  // Before a texture is allocated without data: no pixel-unpack buffer bound.
  void PrepareAllocation();
  // Clears the own target bound by UseOwnTarget to transparent black.
  void ClearOwnTarget();
  // The program a pass draws with and the textures it reads on units 0 and 1 (0 leaves a unit
  // empty); unit 0 stays active. The program is current from here on, for the pass's uniforms.
  void UseInputs(GLuint program, const std::array<GLuint, 2>& textures);
  // Drawing into the host's framebuffers and viewport as they were when the scope began, under
  // the host's blending, logic op, scissor, depth, colour mask and sRGB settings, with culling
  // off, filled polygons and sampler 0 on units 0 and 1.
  void UseHostTarget();
  // Whether a blit of width x height onto the host's viewport gives the pixels that drawing the same
  // picture there would: the viewport has that size and no host state acts on the draw that a blit
  // ignores (blending, colour mask, depth and stencil tests, logic op, rasterizer discard,
  // multisampling). sRGB conversion must be off too, where the two would convert differently.
  bool HostTargetTakesBlit(GLint width, GLint height);
  // Binds one of the plugin's framebuffers for reading only; the host's is bound again when the
  // scope ends.
  void UseOwnReadFramebuffer(GLuint framebuffer);
  // Copies (0, 0, width, height) of the bound read framebuffer onto the host's viewport, under the
  // host's scissor.
  void BlitToHostTarget(GLint width, GLint height);
  // Puts back every host value the scope changed; only the first call does anything.
  void EndScope();

 private:
  void ApplyRaster(const RasterState& wanted);
  void UseDefaultSamplers();
  void BindHostTarget();
  void UnbindInputs();

  // The host's values, read when the scope began.
  RasterState hostRaster_;
  GLint hostDrawFramebuffer_ = 0;
  GLint hostReadFramebuffer_ = 0;
  std::array<GLint, 4> hostViewport_{};
  std::array<GLint, 2> hostSamplers_{};  // units 0 and 1
  GLint hostUnpackBuffer_ = 0;
  std::array<GLfloat, 4> hostClearColor_{};

  // What the scope has changed so far.
  RasterState raster_;
  bool ownTargetBound_ = false;
  bool samplersChanged_ = false;
  bool unpackBufferChanged_ = false;
  bool clearColorChanged_ = false;
  bool drew_ = false;  // a pass set its inputs, or a blit reached the host's framebuffer
  ffglex::ScopeFlag active_;
};

}  // namespace fx
