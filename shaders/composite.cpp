#include "shaders/effect_bodies.h"

namespace shaders {

// The effect's last pass: crop mask, treated picture, outside colour and the final blend, per
// output pixel. Colours are premultiplied by alpha throughout.
const char* const kCompositeFragment = R"glsl(
in vec2 uv;
out vec4 fragColor;

uniform sampler2D uTex;
uniform sampler2D uBlur;
uniform vec2 uMaxUV;
uniform vec2 uRes;
uniform vec4 uEdges;      // left x, right x, bottom y, top y
uniform vec4 uFeather;    // left, right, bottom, top
uniform int uSnap;
uniform int uInv;
uniform int uShape;
uniform int uFit;
uniform float uRot;
uniform vec2 uUnturn;     // cos and sin of -uRot
uniform float uRound;
uniform float uShapeFeather;
uniform int uBlurArea;    // AREA_*
uniform int uBlurType;    // TREATMENT_*
uniform int uOutside;     // OUTSIDE_*
uniform vec3 uFill;
uniform float uFillA;
uniform float uPixel;
uniform float uProg;
uniform float uGlow;
uniform int uHasBlur;
uniform vec2 uBC;
uniform vec2 uBDir;       // cos and sin of the treatment angle
uniform float uBR;
uniform float uFocus;
uniform float uCell;
uniform float uBT;
uniform int uAdj;
uniform float uMix;
uniform float uBri;
uniform float uSat;
uniform vec4 uTint;       // rgb, amount
uniform float uGrain;

// The path of the crop mask when the uniforms choose it.
int maskPath() {
  return uShape == SHAPE_RECTANGLE && abs(uRot) < 1e-5 && uRound <= 0.0 ? MASK_RECTANGLE : MASK_SHAPE;
}

// q turned by -uRot: the crop shape's own frame.
vec2 turnBack(vec2 q) { return vec2(uUnturn.x * q.x - uUnturn.y * q.y, uUnturn.y * q.x + uUnturn.x * q.y); }

// The selectors. A specialised program is compiled with each of them defined as a constant in
// front of this text, so that only its own branches remain; the full program reads the uniforms.
#ifndef SEL_MASK
#define SEL_MASK maskPath()
#endif
#ifndef SEL_SHAPE
#define SEL_SHAPE uShape
#endif
#ifndef SEL_FIT
#define SEL_FIT uFit
#endif
#ifndef SEL_SNAP
#define SEL_SNAP uSnap
#endif
#ifndef SEL_INVERT
#define SEL_INVERT uInv
#endif
#ifndef SEL_AREA
#define SEL_AREA uBlurArea
#endif
#ifndef SEL_HAS_BLUR
#define SEL_HAS_BLUR uHasBlur
#endif
#ifndef SEL_TREATMENT
#define SEL_TREATMENT uBlurType
#endif
#ifndef SEL_LOOK
#define SEL_LOOK uAdj
#endif
#ifndef SEL_OUTSIDE
#define SEL_OUTSIDE uOutside
#endif

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);

// Coverage of one crop side at x. Lower sides (left, bottom) keep x >= e, upper sides keep x < e;
// a feather is centred on the edge.
float side(float x, float e, float w, bool lower) {
  float c = w <= 0.0 ? step(e, x) : smoothstep(e - 0.5 * w, e + 0.5 * w, x);
  return lower ? c : 1.0 - c;
}

// Outside the composition these read its nearest border. The input is also kept half a texel
// inside the picture, so the padding of a texture larger than its picture never shows, whatever
// the host's filtering. Both read level 0: the host's mipmaps, current or stale, never show.
vec4 srcAt(vec2 p) {
  vec2 halfTexel = 0.5 / vec2(textureSize(uTex, 0));
  vec2 tc = clamp(p / uRes, 0.0, 1.0) * uMaxUV;
  return textureLod(uTex, min(max(tc, halfTexel), uMaxUV - halfTexel), 0.0);
}

// Without a pre-blurred picture uBlur is the input itself.
vec4 blurAt(vec2 p) { return textureLod(uBlur, clamp(p / uRes, 0.0, 1.0), 0.0); }

// The treatments below work out where to read and read there in one place each: a compiler
// inlines every call, and each texture read that is written once keeps the full program (which
// carries every treatment) small and quick to compile.

// The centre of the square or hexagonal cell holding px.
vec2 pixelCentre(vec2 px, bool hex) {
  float cell = max(uPixel, 1.0);
  if (hex) {
    // Two rectangular lattices, the second shifted by half a period; the nearer lattice point is
    // the hexagon's centre, and a tie goes to the shifted lattice.
    vec2 r = vec2(1.0, 1.7320508) * cell;
    vec2 hh = r * 0.5;
    vec2 a = mod(px, r) - hh;
    vec2 b = mod(px - hh, r) - hh;
    return dot(a, a) < dot(b, b) ? px - a : px - b;
  }
  return (floor(px / cell) + 0.5) * cell;
}

// The nearest seed; each cell has one seed within its middle 70%. The strict comparison keeps the
// first of equally near seeds in scan order.
vec2 crystalSeed(vec2 px) {
  float cell = max(uCell, 2.0);
  vec2 g = floor(px / cell);
  vec2 best = px;
  float bd = 1e20;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      vec2 cid = g + vec2(float(x), float(y));
      vec2 sp = (cid + 0.15 + 0.7 * vec2(hash21(cid), hash21(cid + 17.7))) * cell;
      vec2 toSeed = sp - px;
      float d = dot(toSeed, toSeed);
      if (d < bd) {
        bd = d;
        best = sp;
      }
    }
  }
  return best;
}

vec2 tileCentre(vec2 px) {
  float cell = max(uCell, 3.0);
  return (floor(px / cell) + 0.5) * cell;
}

// The tile colour darkened in the grout lines, with a bevel that lights the left and bottom
// borders and shades the right and top ones.
vec4 tileShade(vec2 px, vec4 col) {
  float cell = max(uCell, 3.0);
  vec2 f = fract(px / cell);
  float e = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
  float grout = smoothstep(0.04, 0.08, e);
  // smoothstep(0.3, 0.0, e), written with ordered edges: 1 on the border, 0 from 0.3 inwards.
  float rim = 1.0 - smoothstep(0.0, 0.3, e);
  float bev = 1.0 + 0.18 * ((0.5 - f.y) - (f.x - 0.5)) * rim;
  return vec4(col.rgb * bev * mix(0.25, 1.0, grout), col.a);
}

// The centroid of the pixel's triangle; each cell is cut by its rising diagonal, and pixels on
// the diagonal belong to the upper-left triangle.
vec2 triCentre(vec2 px) {
  float cell = max(uCell, 3.0);
  vec2 q = px / cell;
  vec2 g = floor(q);
  vec2 f = fract(q);
  vec2 cen = g + (f.x > f.y ? vec2(2.0, 1.0) : vec2(1.0, 2.0)) / 3.0;
  return cen * cell;
}

bool isCellTreatment(int t) {
  return t == TREATMENT_PIXELATE || t == TREATMENT_HEX_PIXELATE || t == TREATMENT_CRYSTALLIZE ||
         t == TREATMENT_TILES || t == TREATMENT_TRIANGLE_PIXELATE;
}

// Where a cell treatment reads the input for px.
vec2 cellPoint(vec2 px, int t) {
  if (t == TREATMENT_PIXELATE) return pixelCentre(px, false);
  if (t == TREATMENT_HEX_PIXELATE) return pixelCentre(px, true);
  if (t == TREATMENT_CRYSTALLIZE) return crystalSeed(px);
  if (t == TREATMENT_TILES) return tileCentre(px);
  return triCentre(px);
}

// Refraction offset in pixels of the glass treatments: fluted, ripple, otherwise shower.
vec2 glassOff(vec2 px, int t) {
  float cell = max(uCell, 4.0);
  vec2 d = uBDir;
  vec2 n = vec2(-d.y, d.x);
  vec2 p = px - uBC;
  float k = 0.25 + uBR / cell;
  if (t == TREATMENT_FLUTED_GLASS) {
    float u = dot(p, n) / cell + uBT * 0.25;
    float r = fract(u) - 0.5;
    return n * (-r * cell * k);
  }
  if (t == TREATMENT_RIPPLE_GLASS) {
    float a = dot(p, d) / cell * 6.2831853 + uBT * 2.0;
    float b = dot(p, n) / cell * 6.2831853 * 0.7 - uBT * 1.3;
    return (d * sin(b) + n * sin(a)) * cell * 0.18 * k;
  }
  // Shower glass is anchored to the composition, not to the centre.
  vec2 q = px / cell * 2.0 + vec2(uBT * 0.3, -uBT * 0.2);
  return (vec2(vnoise(q), vnoise(q + 31.7)) - 0.5) * cell * 0.9 * k;
}

// Brightness of the fluted ribs: brightest mid-rib, with a bright rim at the far edge.
float glassShade(vec2 px, int t) {
  if (t != TREATMENT_FLUTED_GLASS) return 1.0;
  float cell = max(uCell, 4.0);
  vec2 n = vec2(-uBDir.y, uBDir.x);
  float r = fract(dot(px - uBC, n) / cell + uBT * 0.25);
  // smoothstep(1.0, 0.5, r), written with ordered edges.
  float fall = 1.0 - smoothstep(0.5, 1.0, r);
  return 0.9 + 0.2 * smoothstep(0.0, 0.5, r) * fall + 0.12 * smoothstep(0.9, 1.0, r);
}

bool isGlass(int t) {
  return t == TREATMENT_FLUTED_GLASS || t == TREATMENT_RIPPLE_GLASS || t == TREATMENT_SHOWER_GLASS;
}

// The treatments that read the pre-blurred picture at px + o, and Chromatic and Ghost at px - o too.
bool readsAside(int t) { return t == TREATMENT_CHROMATIC || t == TREATMENT_GHOST || isGlass(t); }

vec2 asideOffset(vec2 px, int t) {
  if (t == TREATMENT_CHROMATIC) {
    // Red from further out along the ray from the centre, blue from further in.
    vec2 dir = px - uBC;
    float len = length(dir);
    dir = len > 1e-3 ? dir / len : vec2(1.0, 0.0);
    return dir * uBR * 0.6;
  }
  if (t == TREATMENT_GHOST) return uBDir * uBR * 0.5;
  return glassOff(px, t);
}

// The treatment's colour at px, given the input colour there.
vec4 effected(vec2 px, vec4 src) {
  int t = SEL_TREATMENT;
  if (isCellTreatment(t)) {
    vec4 col = srcAt(cellPoint(px, t));
    return t == TREATMENT_TILES ? tileShade(px, col) : col;
  }

  vec4 bl = textureLod(uBlur, uv, 0.0);
  if (readsAside(t)) {
    vec2 o = asideOffset(px, t);
    vec4 ahead = blurAt(px + o);
    if (isGlass(t)) return vec4(ahead.rgb * glassShade(px, t), ahead.a);
    vec4 behind = blurAt(px - o);
    return t == TREATMENT_CHROMATIC ? vec4(ahead.r, bl.g, behind.b, bl.a) : mix(ahead, behind, 0.5);
  }
  if (t == TREATMENT_TILT_SHIFT || t == TREATMENT_IRIS_FOCUS) {
    // Sharp within uFocus of the line (tilt-shift) or the point (iris), fully blurred from
    // uFocus * 2 + 1 on.
    vec2 p = px - uBC;
    float d = t == TREATMENT_TILT_SHIFT ? abs(dot(p, vec2(-uBDir.y, uBDir.x))) : length(p);
    return mix(src, bl, smoothstep(uFocus, uFocus * 2.0 + 1.0, d));
  }
  if (t == TREATMENT_SOFT_FOCUS) {
    vec4 mm = mix(src, bl, 0.5);
    return vec4(1.0 - (1.0 - mm.rgb) * (1.0 - bl.rgb * 0.5), max(mm.a, bl.a));
  }
  if (t == TREATMENT_LIGHT_STREAK) {
    // Only highlights above luma 0.55 streak over the sharp input.
    float h = smoothstep(0.55, 1.0, dot(bl.rgb, kLuma));
    return vec4(src.rgb + bl.rgb * h * 1.6, max(src.a, bl.a * h));
  }
  return bl;
}

// Brightness, saturation, tint and grain, in that order.
vec4 look(vec4 colour, vec2 px) {
  if (SEL_LOOK == 0) return colour;
  float a = colour.a;
  vec3 rgb = colour.rgb * uBri;
  float l = dot(rgb, kLuma);
  rgb = mix(vec3(l), rgb, uSat);
  rgb = mix(rgb, uTint.rgb * a, uTint.a);
  // The grain pattern moves only when uBT does.
  rgb += (hash21(px + fract(uBT * 7.13) * 97.0) - 0.5) * uGrain * 0.35 * a;
  return vec4(max(rgb, 0.0), a);
}

void main() {
  vec2 px = uv * uRes;
  vec4 src = srcAt(px);
  float L = uEdges.x;
  float R = uEdges.y;
  float B = uEdges.z;
  float T = uEdges.w;

  // Crop mask m and signed distance dOut outside the crop edge.
  int path = SEL_MASK;
  float m;
  float dOut;
  if (path == MASK_SHAPE) {
    vec2 ctr = vec2(L + R, B + T) * 0.5;
    vec2 h = max(vec2(R - L, T - B) * 0.5, vec2(0.5));
    vec2 p = turnBack(px - ctr);
    float d = SEL_SHAPE == SHAPE_RECTANGLE ? sdBox(p, max(h - uRound, vec2(0.0))) - uRound
                                           : sdShape(p, h, SEL_SHAPE, SEL_FIT);
    // Without "Pixel Exact" the edge is softened over at least one pixel.
    float fe = max(uShapeFeather, SEL_SNAP == 1 ? 0.0 : 1.0);
    m = fe <= 0.0 ? 1.0 - step(0.0, d) : 1.0 - smoothstep(-0.5 * fe, 0.5 * fe, d);
    dOut = d;
  } else {
    // On the whole-frame path every side covers every pixel fully: their product is exactly 1.
    m = path == MASK_WHOLE_FRAME ? 1.0
                                 : side(px.x, L, uFeather.x, true) * side(px.x, R, uFeather.y, false) *
                                       side(px.y, B, uFeather.z, true) * side(px.y, T, uFeather.w, false);
    dOut = max(max(L - px.x, px.x - R), max(B - px.y, px.y - T));
  }
  if (SEL_INVERT == 1) {
    m = 1.0 - m;
    dOut = -dOut;
  }

  vec4 bl = src;
  if (SEL_HAS_BLUR == 1) {
    bl = look(effected(px, src), px);
    if (SEL_LOOK == 1) bl = mix(src, bl, uMix);
  }

  bool bIn = SEL_AREA == AREA_INSIDE_CROP || SEL_AREA == AREA_EVERYWHERE;
  bool bOut = SEL_AREA == AREA_OUTSIDE_CROP || SEL_AREA == AREA_EVERYWHERE;
  // The treated picture scaled by uGlow and screened over the input.
  vec4 glw = vec4(1.0 - (1.0 - src.rgb) * (1.0 - clamp(bl.rgb * uGlow, 0.0, 1.0)), max(src.a, bl.a * uGlow));

  vec4 inC = src;
  if (bIn) inC = SEL_TREATMENT == TREATMENT_GLOW ? glw : bl;

  vec4 outKeep = src;
  if (bOut) {
    if (SEL_TREATMENT == TREATMENT_PROGRESSIVE) {
      // Progressive: from nothing at the crop edge to full strength uProg pixels outside it.
      outKeep = mix(src, bl, smoothstep(0.0, max(uProg, 1.0), dOut));
    } else if (SEL_TREATMENT == TREATMENT_GLOW) {
      outKeep = glw;
    } else {
      outKeep = bl;
    }
  }

  vec4 outC = SEL_OUTSIDE == OUTSIDE_KEEP ? vec4(mix(outKeep.rgb, uFill * outKeep.a, uFillA), outKeep.a)
                                          : vec4(uFill * uFillA, uFillA);
  fragColor = inC * m + outC * (1.0 - m);
}
)glsl";

}  // namespace shaders
