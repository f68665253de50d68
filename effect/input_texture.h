// The host's input texture as the frame reads it, from its FFGL record.
#pragma once

#include "gl/gl.h"

namespace veilmark {

struct InputTexture {
  GLuint name;
  float maxU;  // picture width over allocated width
  float maxV;
  GLint width;  // picture size in texels
  GLint height;
  GLint allocatedWidth;  // the texture's size as the host describes it
  GLint allocatedHeight;
};

}  // namespace veilmark
