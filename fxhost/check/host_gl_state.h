// The GL state a host cares about around a plugin's frame, read back by name, and the difference
// between two readings.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fxhost {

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

}  // namespace fxhost
