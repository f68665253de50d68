// What end-to-end tests need besides fxhost's read-back of the host's GL state
// (fxhost/check/host_gl_state.h) to play a host with its own GL state: framebuffers of its own in
// any colour format to draw into and read back.
#pragma once

#include <array>

#include "fx/render_target.h"
#include "fxhost/check/host_gl_state.h"
#include "fxhost/ffgl/frame_runner.h"
#include "gl/gl.h"

namespace vmtest {

using fxhost::HostGlState;
using fxhost::HostGlStateDifference;
using fxhost::ReadHostGlState;

// A framebuffer of the host's own, in any colour format: a render target made outside a frame.
bool MakeHostFramebuffer(int width, int height, GLint internalFormat, fx::RenderTarget* target);

// Clears the whole framebuffer to the colour; binds framebuffer 0 afterwards.
void FillFramebuffer(GLuint framebuffer, const std::array<float, 4>& colour);

// The target's pixels as 8-bit RGBA, row 0 at the top; binds read framebuffer 0 afterwards.
fxhost::Picture ReadPicture(const fx::RenderTarget& target);

}  // namespace vmtest
