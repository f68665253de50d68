/*
 * Computes hashes, colour conversions and signed distances to 2D shapes in plain float arithmetic,
 * as reference values. Small helpers with the meaning of GLSL's built-ins carry the larger
 * functions, and a shape number selects among the distance functions after the size is prepared.
 * Distances are negative inside, zero on the outline and positive outside. Nothing keeps state, so
 * the order of calls is free.
 */
#include "tests/support/prelude_reference.h"

#include <algorithm>
#include <cmath>

namespace vmtest {
namespace preluderef {
namespace {

float Fract(float x) { return x - std::floor(x); }
// Follows the sign of y, unlike std::fmod: Mod(-1, 3) is 2. SdStarN relies on this for negative
// angles.
float Mod(float x, float y) { return x - y * std::floor(x / y); }
float Clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
float Step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }
float Sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }
float Dot2(Vec2 v) { return Dot(v, v); }
float Ndot(Vec2 a, Vec2 b) { return a.x * b.x - a.y * b.y; }
Vec2 Abs(Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vec2 Max(Vec2 v, Vec2 w) { return {std::max(v.x, w.x), std::max(v.y, w.y)}; }
Vec2 Min(Vec2 v, Vec2 w) { return {std::min(v.x, w.x), std::min(v.y, w.y)}; }
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Div(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
Vec2 Neg(Vec2 v) { return {-v.x, -v.y}; }

// Shapes that use both half sizes themselves, so SdShape must not stretch the point for them.
bool IsBoxType(int s) { return s == 0 || s == 3 || s == 5 || s == 17 || s == 18 || s == 19; }

float SdHeartShape(Vec2 p, float m) {
  // Scales m to 0.6 and moves the origin up to 0.53, about half the height of the unit heart,
  // whose tip is at 0. The distance is scaled back afterwards.
  const Vec2 q = Div(p, {m, m}) * 0.6f + Vec2{0.0f, 0.53f};
  return SdHeartU(q) * m / 0.6f;
}

float SdArrow(Vec2 p, float m) {
  const float shaft = SdBox(p - Vec2{-0.5f * m, 0.0f}, {0.5f * m, 0.24f * m});
  const float head = SdTri(p, {0.0f, 0.72f * m}, {0.0f, -0.72f * m}, {m, 0.0f});
  return std::min(shaft, head);
}

float SdAstroid(Vec2 p, float m) {
  const Vec2 q = Div(Abs(p), {m, m});
  // An implicit value, not a true distance: zero on the outline, right in sign, and -m / 2 at the
  // centre.
  return (std::pow(q.x, 0.6667f) + std::pow(q.y, 0.6667f) - 1.0f) * m * 0.5f;
}

}  // namespace

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }

float Hash11(float p) {
  p = Fract(p * 0.1031f);
  p = p * (p + 33.33f);
  // The doubled square can pass 2000 and just its fraction is kept, so a change of precision or
  // rounding changes the hash.
  p = p * (p + p);
  return Fract(p);
}

float Hash21(Vec2 p) {
  float x = Fract(p.x * 0.1031f);
  float y = Fract(p.y * 0.1031f);
  float z = Fract(p.x * 0.1031f);
  const float s = x * (y + 33.33f) + y * (z + 33.33f) + z * (x + 33.33f);
  x += s;
  y += s;
  z += s;
  return Fract((x + y) * z);
}

Vec3 Hsv2Rgb(Vec3 hsv) {
  const float offsets[3] = {0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  float rgb[3];
  for (int i = 0; i < 3; ++i) {
    // Fract makes hue wrap at 1. Hue 1/3 at full saturation and value gives k = 1, 3, 1 and so
    // pure green.
    const float k = std::fabs(Fract(hsv.x + offsets[i]) * 6.0f - 3.0f);
    rgb[i] = hsv.z * Mix(1.0f, Clamp(k - 1.0f, 0.0f, 1.0f), hsv.y);
  }
  return {rgb[0], rgb[1], rgb[2]};
}

Vec3 Rgb2Hsv(Vec3 rgb) {
  const float k[4] = {0.0f, -1.0f / 3.0f, 2.0f / 3.0f, -1.0f};
  // Two comparisons bring the largest channel to q[0], with the matching hue offset in q[2]. Pure
  // green gives q = {1, 0, -1/3, 0}, hence hue 1/3.
  const bool gOverB = Step(rgb.z, rgb.y) == 1.0f;
  const float p[4] = {gOverB ? rgb.y : rgb.z, gOverB ? rgb.z : rgb.y, gOverB ? k[0] : k[3],
                      gOverB ? k[1] : k[2]};
  const bool rOverP = Step(p[0], rgb.x) == 1.0f;
  const float q[4] = {rOverP ? rgb.x : p[0], p[1], rOverP ? p[2] : p[3], rOverP ? p[0] : rgb.x};
  const float d = q[0] - std::min(q[3], q[1]);
  // Keeps grey and black from dividing zero by zero; they get saturation 0.
  const float e = 1.0e-10f;
  return {std::fabs(q[2] + (q[3] - q[1]) / (6.0f * d + e)), d / (q[0] + e), q[0]};
}

Vec2 Rot2(Vec2 p, float a) {
  const float cs = std::cos(a);
  const float sn = std::sin(a);
  return {cs * p.x - sn * p.y, sn * p.x + cs * p.y};
}

float SdBox(Vec2 p, Vec2 b) {
  const Vec2 d = Abs(p) - b;
  // The first term acts outside, the second inside: for b = (2, 1), point (5, 5) gives 5 and the
  // centre gives -1.
  return Length(Max(d, {0.0f, 0.0f})) + std::min(std::max(d.x, d.y), 0.0f);
}

float SdStarN(Vec2 p, float r, float ri, float n) {
  const float an = kPi / n;
  // Folds the plane into one sector, with the angle measured from +y so that a tip points up. One
  // edge, from inner corner a to tip b, then stands for the whole outline.
  const float bn = Mod(std::atan2(p.x, p.y), 2.0f * an) - an;
  const Vec2 q = Vec2{std::cos(bn), std::fabs(std::sin(bn))} * Length(p);
  const Vec2 a = {ri, 0.0f};
  const Vec2 b = Vec2{std::cos(an), std::sin(an)} * r;
  const Vec2 pa = q - a;
  const Vec2 ba = b - a;
  const float h = Clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  const float d = Length(pa - ba * h);
  const float cr = ba.x * pa.y - ba.y * pa.x;
  // The cross product is positive on the centre's side of the edge.
  return cr > 0.0f ? -d : d;
}

float SdHeartU(Vec2 p) {
  p.x = std::fabs(p.x);
  // Above the line x + y = 1 the lobe's circle is nearest; below it, the notch at (0, 1) or the
  // straight side y = x.
  if (p.y + p.x > 1.0f) return Length(p - Vec2{0.25f, 0.75f}) - 0.35355339f;
  const float k = 0.5f * std::max(p.x + p.y, 0.0f);
  return std::sqrt(std::min(Dot2(p - Vec2{0.0f, 1.0f}), Dot2(p - Vec2{k, k}))) * Sign(p.x - p.y);
}

float SdTri(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
  const Vec2 e[3] = {p1 - p0, p2 - p1, p0 - p2};
  const Vec2 w[3] = {p - p0, p - p1, p - p2};
  const float s = Sign(e[0].x * e[2].y - e[0].y * e[2].x);
  Vec2 d = {INFINITY, INFINITY};
  for (int i = 0; i < 3; ++i) {
    const Vec2 pq = w[i] - e[i] * Clamp(Dot(w[i], e[i]) / Dot(e[i], e[i]), 0.0f, 1.0f);
    // Keeps the smallest squared distance and, separately, the smallest side value. The factor s
    // makes the inside positive for either winding.
    d = Min(d, {Dot(pq, pq), s * (w[i].x * e[i].y - w[i].y * e[i].x)});
  }
  return -std::sqrt(d.x) * Sign(d.y);
}

float SdRhombus(Vec2 p, Vec2 b) {
  p = Abs(p);
  const float h = Clamp(Ndot(b - p * 2.0f, b) / Dot(b, b), -1.0f, 1.0f);
  // h slides along the edge, from corner (b.x, 0) at -1 to (0, b.y) at 1.
  const float d = Length(p - Mul(b * 0.5f, {1.0f - h, 1.0f + h}));
  return d * Sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

float SdTrapezoid(Vec2 p, float r1, float r2, float he) {
  const Vec2 k1 = {r2, he};
  const Vec2 k2 = {r2 - r1, 2.0f * he};
  p.x = std::fabs(p.x);
  const Vec2 ca = {p.x - std::min(p.x, p.y < 0.0f ? r1 : r2), std::fabs(p.y) - he};
  const Vec2 cb = p - k1 + k2 * Clamp(Dot(k1 - p, k2) / Dot2(k2), 0.0f, 1.0f);
  const float s = (cb.x < 0.0f && ca.y < 0.0f) ? -1.0f : 1.0f;
  return s * std::sqrt(std::min(Dot2(ca), Dot2(cb)));
}

float SdParallelogram(Vec2 p, float wi, float he, float sk) {
  const Vec2 e = {sk, he};
  // The shape is symmetric about its centre, so negating the point keeps its distance; here that
  // leaves the top edge to measure, and below the right side.
  if (p.y < 0.0f) p = Neg(p);
  Vec2 w = p - e;
  w.x -= Clamp(w.x, -wi, wi);
  Vec2 d = {Dot(w, w), -w.y};
  const float s = p.x * e.y - p.y * e.x;
  if (s < 0.0f) p = Neg(p);
  Vec2 v = p - Vec2{wi, 0.0f};
  v = v - e * Clamp(Dot(v, e) / Dot(e, e), -1.0f, 1.0f);
  d = {std::min(d.x, Dot(v, v)), std::min(d.y, wi * he - std::fabs(s))};
  return std::sqrt(d.x) * Sign(-d.y);
}

float SdShape(Vec2 p, Vec2 h, int s, int fit) {
  // Keeps a zero size from dividing by zero.
  h = Max(h, {1e-4f, 1e-4f});
  const float m = std::min(h.x, h.y);
  // Stretches the shape to the box by shrinking the point: for h = (2, 1), point (2, 0) becomes
  // (1, 0), on the circle's outline. Distances are then those of the shrunk space.
  if (fit == 1 && !IsBoxType(s)) p = Div(p, h) * m;
  switch (s) {
    case 0:
      return SdBox(p, h);
    case 1:
      return SdBox(p, {m, m});
    case 2:
      return Length(p) - m;
    case 3:
      return (Length(Div(p, h)) - 1.0f) * m;
    case 4: {
      const float r = m * 1.12f;
      // The triangle reaches from r down to -r / 2; the shift centres it at plus and minus 0.75 r.
      return SdStarN(p + Vec2{0.0f, 0.25f * r}, r, r * 0.5f, 3.0f);
    }
    case 5:
      return SdRhombus(p, h);
    case 6:
      // An inner radius of cos(pi / n) times the outer one makes the sides straight, a regular
      // polygon; the smaller factors from shape 9 on make stars.
      return SdStarN(p, m, m * 0.809017f, 5.0f);
    case 7:
      return SdStarN(p, m, m * 0.866025f, 6.0f);
    case 8:
      return SdStarN(Rot2(p, kPi / 8.0f), m, m * 0.923880f, 8.0f);
    case 9:
      return SdStarN(p, m, m * 0.38f, 4.0f);
    case 10:
      return SdStarN(p, m, m * 0.42f, 5.0f);
    case 11:
      return SdStarN(p, m, m * 0.55f, 6.0f);
    case 12:
      return SdStarN(p, m, m * 0.58f, 8.0f);
    case 13:
      return SdHeartShape(p, m);
    case 14:
      return std::min(SdBox(p, {m, m * 0.3f}), SdBox(p, {m * 0.3f, m}));
    case 15:
      return std::fabs(Length(p) - m * 0.78f) - m * 0.22f;
    case 16:
      return SdArrow(p, m);
    case 17:
      return SdTrapezoid(p, h.x, h.x * 0.55f, h.y);
    case 18:
      return SdParallelogram(p, h.x * 0.75f, h.y, h.x * 0.25f);
    case 19: {
      const float r = 0.3f * m;
      // Shrinks the box by r and grows it again, which rounds the corners and keeps the outer
      // size.
      return SdBox(p, h - Vec2{r, r}) - r;
    }
    case 20:
      return SdAstroid(p, m);
    default:
      return SdBox(p, h);
  }
}

}  // namespace preluderef
}  // namespace vmtest
