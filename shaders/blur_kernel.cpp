#include "shaders/effect_bodies.h"

namespace shaders {

// One pass of a shaped blur over the reduced picture. Kernel geometry is in composition pixels
// (uRes), so its reach does not depend on how far the picture was reduced.
const char* const kBlurKernelFragment = R"glsl(
in vec2 uv;
out vec4 fragColor;

uniform sampler2D uTex;
uniform vec2 uRes;
uniform int uType;        // KERNEL_*
uniform float uR;
uniform vec2 uDir;        // cos and sin of the motion and smear direction
uniform vec2 uCenter;
uniform float uSeed;

// A program specialised for one kernel is compiled with SEL_KERNEL defined as its id in front of
// this text; the full program reads uType.
#ifndef SEL_KERNEL
#define SEL_KERNEL uType
#endif

const int kBokehTaps = 48;
const int kFrostTaps = 16;
// The box's taps either side of its centre, in rows and columns, and a line's taps. A loop whose
// count the compiler knows is unrolled into one texture read per tap: llvmpipe takes 250 to 800 ms
// to compile a line's 24 or the box's 49. A loop it cannot count draws up to twice as slow. So the
// box's rows and a line's groups of four taps are counted by uniforms that keep the constants'
// values (nothing sets them), and only each row and each group is unrolled.
const int kBoxReach = 3;
const int kLineTaps = 24;
const int kTapGroup = 4;
uniform int uBoxReach = kBoxReach;
uniform int uLineTaps = kLineTaps;

// The bokeh spirals at unit radius, the same for every pixel and frame, so the CPU computes them
// once per program: tap i lies at the golden angle a = (i + 0.5) * 2.39996323, at distance
// sqrt((i + 0.5) / 48) on the disc; on the hexagon that distance is divided by cos of the angle
// from the middle of a's 60-degree sector and multiplied by 0.8660254.
uniform vec2 uLensTaps[kBokehTaps];
uniform vec2 uHexTaps[kBokehTaps];

// Highlights weigh up to 7 times a black tap, so they spread into bright shapes.
float bokehWeight(vec4 col) {
  return 1.0 + 6.0 * pow(max(max(col.r, col.g), col.b), 4.0);
}

void boxKernel(vec2 asp, inout vec4 s, inout float wsum) {
  for (int y = -uBoxReach; y <= uBoxReach; ++y) {
    for (int x = -kBoxReach; x <= kBoxReach; ++x) {
      vec2 o = vec2(float(x), float(y)) / 3.0 * uR * asp;
      s += texture(uTex, uv + o);
      wsum += 1.0;
    }
  }
}

// Bokeh over one of the spirals scaled to radius uR: the lens spiral fills a disc evenly, the
// hexagon's has its corners on the x axis at distance uR.
void bokehKernel(vec2 asp, bool hexagon, inout vec4 s, inout float wsum) {
  for (int i = 0; i < kBokehTaps; ++i) {
    vec2 tap = hexagon ? uHexTaps[i] : uLensTaps[i];
    vec4 col = texture(uTex, uv + tap * uR * asp);
    float w = bokehWeight(col);
    s += col * w;
    wsum += w;
  }
}

// Taps on the ray from the centre through the pixel, p being the pixel's offset from it.
vec2 zoomTap(vec2 p, float t) {
  return p * (1.0 - t * uR / max(length(uRes), 1.0) * 2.0);
}

// Taps on the circle around the centre through the pixel, never more than 1.2 rad either way.
vec2 spinTap(vec2 p, float t) {
  float a = t * uR / max(length(p), 1.0);
  return rot2(p, clamp(a, -1.2, 1.2));
}

void zoomSpinKernel(inout vec4 s, inout float wsum) {
  vec2 p = uv * uRes - uCenter * uRes;
  for (int group = 0; group < uLineTaps; group += kTapGroup) {
    for (int k = 0; k < kTapGroup; ++k) {
      float t = float(group + k) / 23.0 - 0.5;
      vec2 q = SEL_KERNEL == KERNEL_ZOOM ? zoomTap(p, t) : spinTap(p, t);
      s += texture(uTex, (q + uCenter * uRes) / uRes);
      wsum += 1.0;
    }
  }
}

vec2 directionStep(vec2 asp) {
  return uDir * uR * asp;
}

// A line of length uR centred on the pixel, along uDir.
void motionKernel(vec2 asp, inout vec4 s, inout float wsum) {
  vec2 d = directionStep(asp);
  for (int group = 0; group < uLineTaps; group += kTapGroup) {
    for (int k = 0; k < kTapGroup; ++k) {
      float t = float(group + k) / 23.0 - 0.5;
      s += texture(uTex, uv + d * t);
      wsum += 1.0;
    }
  }
}

// A trail behind the pixel only, fading from 1 to 0.15, so things look dragged along uDir.
void smearKernel(vec2 asp, inout vec4 s, inout float wsum) {
  vec2 d = directionStep(asp);
  for (int group = 0; group < uLineTaps; group += kTapGroup) {
    for (int k = 0; k < kTapGroup; ++k) {
      float t = float(group + k) / 23.0;
      float w = 1.0 - t * 0.85;
      s += texture(uTex, uv - d * t) * w;
      wsum += w;
    }
  }
}

// Hash-scattered taps in a square of half side 0.8 * uR, fixed to the pixel's position.
void frostedGlassKernel(vec2 asp, inout vec4 s, inout float wsum) {
  for (int i = 0; i < kFrostTaps; ++i) {
    vec2 j = vec2(hash21(uv * uRes + float(i) * 17.3 + uSeed),
                  hash21(uv * uRes * 1.31 + float(i) * 7.1 + uSeed)) - 0.5;
    s += texture(uTex, uv + j * uR * 1.6 * asp);
    wsum += 1.0;
  }
}

void main() {
  vec2 asp = vec2(1.0 / uRes.x, 1.0 / uRes.y);
  vec4 s = vec4(0.0);
  float wsum = 0.0;
  int kernel = SEL_KERNEL;
  if (kernel == KERNEL_BOX) {
    boxKernel(asp, s, wsum);
  } else if (kernel == KERNEL_LENS_BOKEH) {
    bokehKernel(asp, false, s, wsum);
  } else if (kernel == KERNEL_ZOOM || kernel == KERNEL_SPIN) {
    zoomSpinKernel(s, wsum);
  } else if (kernel == KERNEL_MOTION) {
    motionKernel(asp, s, wsum);
  } else if (kernel == KERNEL_SMEAR) {
    smearKernel(asp, s, wsum);
  } else if (kernel == KERNEL_HEX_BOKEH) {
    bokehKernel(asp, true, s, wsum);
  } else {
    frostedGlassKernel(asp, s, wsum);
  }
  fragColor = s / max(wsum, 1e-4);
}
)glsl";

}  // namespace shaders
