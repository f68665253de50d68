// What the renderer of the current context is, as far as the pacing of program builds cares: read
// once per instance, in InitGL.
#pragma once

#include <string_view>

#include "fx/program_pacing.h"

namespace fx {

// Needs the context current.
RendererFacts ReadRendererFacts();

// Whether a GL_RENDERER text names a renderer that rasterises on the CPU.
bool IsSoftwareRasteriser(std::string_view renderer);

}  // namespace fx
