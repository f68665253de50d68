/*
 * Lists which GL names exist, kind by kind, and compares two such lists. TakeGlNameCensus puts
 * each probe's question to GL for every name up to the limit, so the context to be examined must
 * be current. NewSince then works on the stored sets alone and makes no GL call.
 */
#include "fxhost/check/gl_name_census.h"

#include <array>

namespace fxhost {
namespace {

// The question is a plain function pointer, so the lambdas in the probe table cannot capture
// anything.
struct Probe {
  const char* kind;
  bool (*exists)(GLuint name);
};

}  // namespace

std::string GlNameCensus::NewSince(const GlNameCensus& earlier) const {
  std::string text;
  for (const auto& [kind, present] : names) {
    const auto before = earlier.names.find(kind);
    for (GLuint name : present) {
      // A kind the earlier census lacks counts as wholly new. With textures 1, 2 and 5 now and 1
      // and 2 before, the text is "texture 5"; a name deleted and handed out again in between does
      // not show.
      if (before != earlier.names.end() && before->second.count(name) != 0) continue;
      if (!text.empty()) text += ", ";
      text += kind + " " + std::to_string(name);
    }
  }
  return text;
}

GlNameCensus TakeGlNameCensus(GLuint highestName) {
  // The loader's entry points are read when the census runs, so a swapped one is asked too.
  const std::array<Probe, 11> probes = {{
      {"texture", [](GLuint name) { return glIsTexture(name) == GL_TRUE; }},
      {"framebuffer", [](GLuint name) { return glIsFramebuffer(name) == GL_TRUE; }},
      {"renderbuffer", [](GLuint name) { return glIsRenderbuffer(name) == GL_TRUE; }},
      {"buffer", [](GLuint name) { return glIsBuffer(name) == GL_TRUE; }},
      {"vertex array", [](GLuint name) { return glIsVertexArray(name) == GL_TRUE; }},
      {"sampler", [](GLuint name) { return glIsSampler(name) == GL_TRUE; }},
      {"query", [](GLuint name) { return glIsQuery(name) == GL_TRUE; }},
      {"transform feedback", [](GLuint name) { return glIsTransformFeedback(name) == GL_TRUE; }},
      {"program pipeline", [](GLuint name) { return glIsProgramPipeline(name) == GL_TRUE; }},
      {"shader", [](GLuint name) { return glIsShader(name) == GL_TRUE; }},
      {"program", [](GLuint name) { return glIsProgram(name) == GL_TRUE; }},
  }};
  GlNameCensus census;
  for (const Probe& probe : probes) {
    // Indexing makes the entry even when no name of the kind exists, so each probed kind has a
    // set, perhaps an empty one.
    std::set<GLuint>& found = census.names[probe.kind];
    // Name 0 never stands for an object of these kinds, so the search starts at 1; the limit
    // itself is included.
    for (GLuint name = 1; name <= highestName; ++name) {
      if (probe.exists(name)) found.insert(name);
    }
  }
  return census;
}

}  // namespace fxhost
