#include "shaders/effect_bodies.h"

namespace shaders {

// Reduces a picture by 2 (uSpan 0.5) or 4 (uSpan 1.0) in one pass: four linearly filtered
// reads that together give the box average of the source block under the output pixel.
const char* const kDownsampleFragment = R"glsl(
in vec2 uv;
out vec4 fragColor;

uniform sampler2D uTex;
uniform vec2 uMaxUV;
uniform vec2 uTexel;
uniform float uSpan;

// Level 0 always: an output pixel spans 2 or 4 source texels, so an implicit level of detail
// would read the host's mipmaps, which may be stale. Reads stop at the centres of the picture's
// outer texels: a block that reaches past a picture whose size is no multiple of the factor
// repeats its edge, whatever the host's texture holds beyond it or however it wraps.
vec4 tap(vec2 tc) {
  vec2 halfTexel = 0.5 * uTexel;
  return textureLod(uTex, clamp(tc, halfTexel, uMaxUV - halfTexel), 0.0);
}

vec4 blockAverage(vec2 ctr, vec2 o) {
  return 0.25 * (tap(ctr + vec2(-o.x, -o.y)) + tap(ctr + vec2(o.x, -o.y)) + tap(ctr + vec2(-o.x, o.y)) +
                 tap(ctr + vec2(o.x, o.y)));
}

void main() {
  // uMaxUV scales the output onto the used area of a host texture larger than its picture.
  vec2 ctr = uv * uMaxUV;
  fragColor = blockAverage(ctr, uTexel * uSpan);
}
)glsl";

}  // namespace shaders
