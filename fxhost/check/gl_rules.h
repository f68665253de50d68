// What fxhost check decides from what GL held around a plugin's calls, apart from GL: errors left
// pending, objects left behind, and the host's state after a frame.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_row.h"
#include "fxhost/check/host_gl_state.h"

namespace fxhost {

struct GlErrorSeen {
  std::string after;   // the call it was pending after: "a frame at the defaults (code 17)"
  unsigned error = 0;  // glGetError's answer
};

// "GL_INVALID_ENUM (0x0500)".
std::string GlErrorName(unsigned error);

Findings JudgeGlErrors(const std::vector<GlErrorSeen>& errors);

// The host's state after a frame against the state before it, "" when the host finds its own. A
// frame may leave program 0 current, unit 0 active and any unit's 2D texture unbound, as the
// scoped bindings of FFGL plugins do; every other piece must be as the host left it.
std::string FrameStateDifference(const HostGlState& before, const HostGlState& after);

}  // namespace fxhost
