/*
 * Notes the host's GL state on construction, lets the passes change it, and puts it back in
 * EndScope. Passes move between the effect's own framebuffers and the host's target, and finish
 * with a draw or a blit. The raster_ member mirrors what GL holds now and flags mark the other
 * changes, so calls that would change nothing are skipped. That works only if code inside the
 * scope changes this state through these methods. Program and texture bindings are not noted; they
 * are set to 0 at the end.
 */
#include "fx/pass_state_scope.h"

namespace fx {
namespace {

// Matches the two textures UseInputs binds; the sampler state is noted and restored for the same
// units.
constexpr GLuint kUnitsUsed = 2;
constexpr std::array<GLfloat, 4> kTransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};

bool Enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

// Draw buffer 0's blending and colour mask: glEnable(GL_BLEND) and glColorMask would set every
// draw buffer's.
constexpr GLuint kDrawBuffer = 0;

// The pointer leads to the mirrored flag in raster_, which must change together with GL or later
// switches would be skipped wrongly.
void Switch(GLenum capability, bool wanted, bool* current) {
  if (*current == wanted) return;
  if (wanted) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
  *current = wanted;
}

void SwitchBlend(bool wanted, bool* current) {
  if (*current == wanted) return;
  if (wanted) {
    glEnablei(GL_BLEND, kDrawBuffer);
  } else {
    glDisablei(GL_BLEND, kDrawBuffer);
  }
  *current = wanted;
}

RasterState ReadRasterState() {
  RasterState state;
  state.blend = glIsEnabledi(GL_BLEND, kDrawBuffer) == GL_TRUE;
  state.logicOp = Enabled(GL_COLOR_LOGIC_OP);
  state.scissorTest = Enabled(GL_SCISSOR_TEST);
  state.depthTest = Enabled(GL_DEPTH_TEST);
  state.cullFace = Enabled(GL_CULL_FACE);
  state.framebufferSrgb = Enabled(GL_FRAMEBUFFER_SRGB);
  // Front and back; the core profile sets both at once.
  std::array<GLint, 2> polygonMode{GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode.data());
  state.polygonMode = polygonMode[0];
  glGetBooleani_v(GL_COLOR_WRITEMASK, kDrawBuffer, state.colorMask.data());
  return state;
}

}  // namespace

// The mirror starts as a copy of the host's state, so the first ApplyRaster issues calls only for
// what differs.
PassStateScope::PassStateScope() : hostRaster_(ReadRasterState()), raster_(hostRaster_) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &hostDrawFramebuffer_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &hostReadFramebuffer_);
  glGetIntegerv(GL_VIEWPORT, hostViewport_.data());
  // Sampler bindings are read per active unit; counting down leaves unit 0 active.
  for (GLuint unit = kUnitsUsed; unit-- > 0;) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_SAMPLER_BINDING, &hostSamplers_[unit]);
  }
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &hostUnpackBuffer_);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, hostClearColor_.data());
}

void PassStateScope::UseOwnTarget(GLuint framebuffer, GLint width, GLint height) {
  // Binds both the draw and the read framebuffer, which is why BindHostTarget restores the two
  // separately.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  ownTargetBound_ = true;
  // The pass draws with a default RasterState, whatever the host had enabled.
  ApplyRaster(RasterState{});
  UseDefaultSamplers();
}

void PassStateScope::PrepareAllocation() {
  // With a pixel-unpack buffer bound, the null data pointer would be an offset into it.
  if (hostUnpackBuffer_ == 0 || unpackBufferChanged_) return;
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  unpackBufferChanged_ = true;
}

void PassStateScope::ClearOwnTarget() {
  // Once changed, the clear colour stays transparent black until EndScope, so later clears skip
  // this step.
  if (!clearColorChanged_ && hostClearColor_ != kTransparentBlack) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    clearColorChanged_ = true;
  }
  // A clear obeys the scissor test and the colour mask, so UseOwnTarget must have reset both
  // first.
  glClear(GL_COLOR_BUFFER_BIT);
}

void PassStateScope::UseInputs(GLuint program, const std::array<GLuint, 2>& textures) {
  glUseProgram(program);
  // Unit 1 first, so that unit 0 is the active one afterwards.
  for (GLuint unit = kUnitsUsed; unit-- > 0;) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textures[unit]);
  }
  // Makes EndScope unbind the program and the textures.
  drew_ = true;
}

void PassStateScope::UseHostTarget() {
  BindHostTarget();
  // An unculled, filled quad; the host's own blending, scissor and masks apply to the picture.
  RasterState composite = hostRaster_;
  // A host that culls faces or draws wireframes would otherwise lose or hollow out the quad.
  composite.cullFace = false;
  composite.polygonMode = GL_FILL;
  ApplyRaster(composite);
  UseDefaultSamplers();
}

// Answers whether a plain copy gives the same picture as drawing the quad. A blit skips blending,
// logic operations and the depth and stencil tests, so a host that uses one of them needs a real
// draw. The host's target is left bound either way.
bool PassStateScope::HostTargetTakesBlit(GLint width, GLint height) {
  BindHostTarget();
  const RasterState& host = hostRaster_;
  const bool allChannels = host.colorMask == RasterState{}.colorMask;
  if (host.blend || host.logicOp || !allChannels || host.depthTest || host.framebufferSrgb) return false;
  // Only equal sizes copy pixel for pixel. The viewport's origin does not matter, because
  // BlitToHostTarget adds it.
  if (hostViewport_[2] != width || hostViewport_[3] != height) return false;
  GLint sampleBuffers = 0;
  // Describes the framebuffer bound for drawing, so the host's must already be bound here.
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  return sampleBuffers == 0 && !Enabled(GL_STENCIL_TEST) && !Enabled(GL_RASTERIZER_DISCARD);
}

// Replaces only the read binding, so the blit still writes to the host's framebuffer. Call it
// after HostTargetTakesBlit, which could otherwise bind the host's read framebuffer again.
void PassStateScope::UseOwnReadFramebuffer(GLuint framebuffer) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  ownTargetBound_ = true;
}

void PassStateScope::BlitToHostTarget(GLint width, GLint height) {
  // The scissor test also limits a blit, so the host's setting must be back in force after passes
  // that turned it off.
  ApplyRaster(hostRaster_);
  drew_ = true;
  const std::array<GLint, 4>& v = hostViewport_;
  // A viewport of 10, 20, 640, 360 gives the destination corners 10, 20 and 650, 380.
  glBlitFramebuffer(0, 0, width, height, v[0], v[1], v[0] + v[2], v[1] + v[3], GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
}

void PassStateScope::EndScope() {
  // When this answers false, nothing is restored.
  if (!active_.End()) return;
  if (drew_) UnbindInputs();
  // Does nothing when the host's framebuffers are already bound.
  BindHostTarget();
  ApplyRaster(hostRaster_);
  if (samplersChanged_) {
    for (GLuint unit = 0; unit < kUnitsUsed; ++unit)
      glBindSampler(unit, static_cast<GLuint>(hostSamplers_[unit]));
  }
  if (unpackBufferChanged_) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(hostUnpackBuffer_));
  if (clearColorChanged_) {
    glClearColor(hostClearColor_[0], hostClearColor_[1], hostClearColor_[2], hostClearColor_[3]);
  }
}

// Brings GL from the mirrored state to the wanted one, calling only for differences. Two own
// passes in a row issue no raster calls for the second; going back to a host that blends enables
// blending once.
void PassStateScope::ApplyRaster(const RasterState& wanted) {
  SwitchBlend(wanted.blend, &raster_.blend);
  Switch(GL_COLOR_LOGIC_OP, wanted.logicOp, &raster_.logicOp);
  Switch(GL_SCISSOR_TEST, wanted.scissorTest, &raster_.scissorTest);
  Switch(GL_DEPTH_TEST, wanted.depthTest, &raster_.depthTest);
  Switch(GL_CULL_FACE, wanted.cullFace, &raster_.cullFace);
  Switch(GL_FRAMEBUFFER_SRGB, wanted.framebufferSrgb, &raster_.framebufferSrgb);
  if (raster_.polygonMode != wanted.polygonMode) {
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(wanted.polygonMode));
    raster_.polygonMode = wanted.polygonMode;
  }
  if (raster_.colorMask != wanted.colorMask) {
    glColorMaski(kDrawBuffer, wanted.colorMask[0], wanted.colorMask[1], wanted.colorMask[2],
                 wanted.colorMask[3]);
    raster_.colorMask = wanted.colorMask;
  }
}

void PassStateScope::UseDefaultSamplers() {
  // A bound sampler object overrides the texture's own parameters. If the host had none on either
  // unit, there is nothing to undo now or later.
  if (samplersChanged_ || (hostSamplers_[0] == 0 && hostSamplers_[1] == 0)) return;
  // Sampler 0: each texture's own filtering and wrapping.
  for (GLuint unit = 0; unit < kUnitsUsed; ++unit) glBindSampler(unit, 0);
  samplersChanged_ = true;
}

void PassStateScope::UnbindInputs() {
  glUseProgram(0);
  // Counting down leaves unit 0 active.
  for (GLuint unit = kUnitsUsed; unit-- > 0;) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

void PassStateScope::BindHostTarget() {
  // The flag is also set when only the read framebuffer was replaced, so both cases are undone
  // here.
  if (!ownTargetBound_) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(hostDrawFramebuffer_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(hostReadFramebuffer_));
  glViewport(hostViewport_[0], hostViewport_[1], hostViewport_[2], hostViewport_[3]);
  ownTargetBound_ = false;
}

}  // namespace fx
