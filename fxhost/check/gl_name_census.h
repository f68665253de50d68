// A census of the GL objects that exist in the current context, found by asking GL about every
// name up to a limit, per kind. Two censuses taken around some work show what it left behind,
// whatever code made it. (A framebuffer, vertex array or transform feedback name counts only
// once it has been bound.)
#pragma once

#include <map>
#include <set>
#include <string>

#include "gl/gl.h"

namespace fxhost {

struct GlNameCensus {
  // Kind name ("texture", "program"...) to the names that exist.
  std::map<std::string, std::set<GLuint>> names;

  // Names in this census that the earlier one did not have, "kind name, kind name...".
  std::string NewSince(const GlNameCensus& earlier) const;
};

GlNameCensus TakeGlNameCensus(GLuint highestName = 4096);

}  // namespace fxhost
