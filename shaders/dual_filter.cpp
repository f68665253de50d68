#include "shaders/effect_bodies.h"

namespace shaders {

// The down (halving) and up (doubling) passes of the dual-filter blur pyramid.
const char* const kDualFilterFragment = R"glsl(
in vec2 uv;
out vec4 fragColor;

uniform sampler2D uTex;
uniform vec2 uTexel;
uniform int uUp;

// The down and the up programs are compiled with SEL_UP defined as 0 or 1 in front of this text;
// the full program reads uUp.
#ifndef SEL_UP
#define SEL_UP uUp
#endif

// h is half a texel of the larger source level.
vec4 downPass(vec2 h) {
  vec4 s = texture(uTex, uv) * 4.0;
  s += texture(uTex, uv - h);
  s += texture(uTex, uv + h);
  s += texture(uTex, uv + vec2(h.x, -h.y));
  s += texture(uTex, uv - vec2(h.x, -h.y));
  return s / 8.0;
}

// h is half a texel of the smaller source level.
vec4 upPass(vec2 h) {
  vec4 s = texture(uTex, uv + vec2(-2.0 * h.x, 0.0));
  s += texture(uTex, uv + vec2(-h.x, h.y)) * 2.0;
  s += texture(uTex, uv + vec2(0.0, 2.0 * h.y));
  s += texture(uTex, uv + vec2(h.x, h.y)) * 2.0;
  s += texture(uTex, uv + vec2(2.0 * h.x, 0.0));
  s += texture(uTex, uv + vec2(h.x, -h.y)) * 2.0;
  s += texture(uTex, uv + vec2(0.0, -2.0 * h.y));
  s += texture(uTex, uv + vec2(-h.x, -h.y)) * 2.0;
  return s / 12.0;
}

void main() {
  vec2 h = uTexel * 0.5;
  fragColor = SEL_UP == 0 ? downPass(h) : upPass(h);
}
)glsl";

}  // namespace shaders
