/*
 * Finds which GL names are in use by asking GL about each number, and reports those that an
 * earlier census did not have. Comparison is by kind and number, so both censuses should cover the
 * same range. The context must be current and the entry points loaded.
 */
#include "tests/support/gl_name_census.h"

#include <array>

namespace vmtest {
namespace {

struct Probe {
  const char* kind;
  GLboolean(GLAPIENTRY* exists)(GLuint);
};

}  // namespace

std::string GlNameCensus::NewSince(const GlNameCensus& earlier) const {
  std::string text;
  for (const auto& [kind, present] : names) {
    const auto before = earlier.names.find(kind);
    for (GLuint name : present) {
      // A kind absent from the earlier census makes all its names new; testing for end() first
      // keeps the iterator from being read then.
      if (before != earlier.names.end() && before->second.count(name) != 0) continue;
      if (!text.empty()) text += ", ";
      text += kind + " " + std::to_string(name);
    }
  }
  return text;
}

GlNameCensus TakeGlNameCensus(GLuint highestName) {
  // GLEW's entry points are read when the census runs, so a swapped one is asked too.
  const std::array<Probe, 11> probes = {{
      {"texture", &glIsTexture},
      {"framebuffer", glIsFramebuffer},
      {"renderbuffer", glIsRenderbuffer},
      {"buffer", glIsBuffer},
      {"vertex array", glIsVertexArray},
      {"sampler", glIsSampler},
      {"query", glIsQuery},
      {"transform feedback", glIsTransformFeedback},
      {"program pipeline", glIsProgramPipeline},
      {"shader", glIsShader},
      {"program", glIsProgram},
  }};
  GlNameCensus census;
  for (const Probe& probe : probes) {
    std::set<GLuint>& found = census.names[probe.kind];
    // Name 0 is never a created object. A generated name that was never bound is not yet an object
    // for most kinds, so GL denies it here.
    for (GLuint name = 1; name <= highestName; ++name) {
      if (probe.exists(name) == GL_TRUE) found.insert(name);
    }
  }
  return census;
}

}  // namespace vmtest
