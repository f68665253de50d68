// What end-to-end tests need to play a host with its own GL state: the state a host cares
// about read back by name, the difference between two readings, and framebuffers of its own in
// any colour format to draw into and read back.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fx/render_target.h"
#include "fxhost/ffgl/frame_runner.h"
#include "gl/gl.h"

namespace vmtest {

// Values of one piece of state, by its name: "viewport", "blend", "unit 1 sampler"...
using HostGlState = std::map<std::string, std::vector<double>>;

// Framebuffers, viewport, program, active unit, vertex array and array buffer, blend colour,
// logic op, depth, stencil, scissor, culling, polygon mode, sRGB, pixel-pack and pixel-unpack
// buffers and pixel-store state, clear colour; the colour mask and blending (enable, functions,
// equations) of every draw buffer; the 2D texture and the sampler of every texture unit. Leaves
// the active unit as it was.
HostGlState ReadHostGlState();

// "" when the readings agree, else each piece that differs with both values.
std::string HostGlStateDifference(const HostGlState& actual, const HostGlState& expected);

// A framebuffer of the host's own, in any colour format: a render target made outside a frame.
bool MakeHostFramebuffer(int width, int height, GLint internalFormat, fx::RenderTarget* target);

// Clears the whole framebuffer to the colour; binds framebuffer 0 afterwards.
void FillFramebuffer(GLuint framebuffer, const std::array<float, 4>& colour);

// The target's pixels as 8-bit RGBA, row 0 at the top; binds read framebuffer 0 afterwards.
fxhost::Picture ReadPicture(const fx::RenderTarget& target);

}  // namespace vmtest
