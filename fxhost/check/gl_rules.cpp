/*
 * Turns what was read from GL into findings, working only on stored values. JudgeGlErrors words
 * each pending error through GlErrorName. FrameStateDifference first widens the expected state by
 * what MayLeave permits and then leaves the comparison to HostGlStateDifference. The permissions
 * go by the names of the pieces, so those spellings must match the keys of HostGlState.
 */
#include "fxhost/check/gl_rules.h"

#include <cstdio>

#include "gl/gl.h"

namespace fxhost {
namespace {

bool UnitTexture(const std::string& name) {
  const std::string prefix = "unit ";
  const std::string suffix = " texture";
  // The size test demands at least one character between prefix and suffix, as in "unit 7
  // texture", and keeps the two from overlapping.
  return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The value a frame may leave a piece at instead of the host's, when it may.
bool MayLeave(const std::string& name, const std::vector<double>& values) {
  // The value must be exactly one zero; any other program or texture than the host's own is still
  // a difference.
  if (name == "program" || UnitTexture(name)) return values == std::vector<double>{0};
  if (name == "active unit") return values == std::vector<double>{GL_TEXTURE0};
  return false;
}

}  // namespace

std::string GlErrorName(unsigned error) {
  const char* name = nullptr;
  switch (error) {
    case GL_INVALID_ENUM:
      name = "GL_INVALID_ENUM";
      break;
    case GL_INVALID_VALUE:
      name = "GL_INVALID_VALUE";
      break;
    case GL_INVALID_OPERATION:
      name = "GL_INVALID_OPERATION";
      break;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      name = "GL_INVALID_FRAMEBUFFER_OPERATION";
      break;
    case GL_OUT_OF_MEMORY:
      name = "GL_OUT_OF_MEMORY";
      break;
    default:
      name = "GL error";
  }
  // Room for 0x, eight hex digits and the closing zero, the longest a 32-bit code needs.
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", error);
  return std::string(name) + " (" + code + ")";
}

Findings JudgeGlErrors(const std::vector<GlErrorSeen>& errors) {
  Findings findings;
  for (const GlErrorSeen& seen : errors) {
    findings.push_back(GlErrorName(seen.error) + " was pending after " + seen.after +
                       ": the host's next glGetError takes it for its own; clear what your calls raise");
  }
  return findings;
}

std::string FrameStateDifference(const HostGlState& before, const HostGlState& after) {
  HostGlState allowed = before;
  for (auto& [name, values] : allowed) {
    const auto found = after.find(name);
    // With program 5 before and 0 after, the expected value becomes 0 and nothing is reported;
    // with 7 after, it stays 5 and the difference shows. A piece absent from after keeps the
    // host's value.
    if (found != after.end() && MayLeave(name, found->second)) values = found->second;
  }
  return HostGlStateDifference(after, allowed);
}

}  // namespace fxhost
