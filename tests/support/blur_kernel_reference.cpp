/*
 * Computes a blur kernel's output at one texture coordinate in two stages. The settings' type
 * picks a Kernel method, which appends tap positions and weights to a shared vector; the picture
 * is then sampled at those taps and the weighted colours are averaged. Offsets are worked out in
 * composition pixels and turned into texture coordinates through the reciprocal of the resolution,
 * so a radius spans the same number of pixels on both axes. Bokeh taps get their weight at the
 * sampling stage, because it depends on the colour read there.
 */
#include "tests/support/blur_kernel_reference.h"

#include <algorithm>
#include <cmath>

#include "tests/support/linear_sampler.h"
#include "tests/support/prelude_reference.h"

namespace vmtest {
namespace {

constexpr float kGoldenAngle = 2.39996323f;
constexpr int kBokehTaps = 48;
constexpr int kLineTaps = 24;
constexpr int kFrostTaps = 16;
constexpr float kSpinClamp = 1.2f;

struct Vec2 {
  float x, y;
};

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
Vec2 operator/(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

Vec2 Rotate(Vec2 p, float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct Kernel {
  // The settings and the tap list are held by reference, so both must outlive the Kernel. The list
  // being a reference is also what lets the const methods append to it.
  const BlurKernelSettings& settings;
  Vec2 uv;
  Vec2 res;
  Vec2 asp;
  std::vector<KernelTap>& taps;

  void Add(Vec2 at, float weight = 1.0f, bool bokeh = false) const {
    taps.push_back({at.x, at.y, weight, bokeh});
  }

  void Box() const {
    for (int y = -3; y <= 3; ++y) {
      for (int x = -3; x <= 3; ++x) {
        // The steps run from -1 to 1 in thirds, so the 49 taps form a square reaching exactly one
        // radius from the centre on both axes.
        Add(uv + Vec2{static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f} * settings.radius * asp);
      }
    }
  }

  void LensBokeh() const {
    for (int i = 0; i < kBokehTaps; ++i) {
      const float fi = static_cast<float>(i) + 0.5f;
      // The square root spreads the taps evenly over the disc's area; without it they would crowd
      // at the centre. With 48 taps the first lies at about 0.10 of the radius and the last at
      // about 0.99.
      const float r = std::sqrt(fi / kBokehTaps) * settings.radius;
      const float a = fi * kGoldenAngle;
      Add(uv + Vec2{std::cos(a), std::sin(a)} * r * asp, 1.0f, true);
    }
  }

  void HexBokeh() const {
    for (int i = 0; i < kBokehTaps; ++i) {
      const float fi = static_cast<float>(i) + 0.5f;
      const float a = fi * kGoldenAngle;
      // Folds the angle into a 60-degree sector centred on zero, giving -30 to 30 degrees.
      // Dividing by its cosine below turns the circle into a hexagon: the limit is 0.866 of the
      // radius at the middle of a side and the full radius at a corner.
      const float sector = a - 1.04719755f * std::floor(a / 1.04719755f) - 0.52359878f;
      const float r = std::sqrt(fi / kBokehTaps) * 0.8660254f / std::cos(sector);
      Add(uv + Vec2{std::cos(a), std::sin(a)} * r * settings.radius * asp, 1.0f, true);
    }
  }

  void ZoomOrSpin() const {
    const Vec2 centre = Vec2{settings.centerX, settings.centerY} * res;
    // Works in pixels relative to the centre, so that a rotation stays circular when the
    // composition is not square.
    const Vec2 p = uv * res - centre;
    for (int i = 0; i < kLineTaps; ++i) {
      // Runs from -0.5 to 0.5 with both ends included, since 24 taps leave 23 gaps.
      const float t = static_cast<float>(i) / 23.0f - 0.5f;
      Vec2 q;
      if (settings.type == 3) {
        q = p * (1.0f - t * settings.radius / std::max(Length(res), 1.0f) * 2.0f);
      } else {
        // An angle of arc length over distance gives a trail about one radius long in pixels. With
        // radius 48, a pixel 100 away from the centre turns by up to 0.24 either way; at 10 away
        // the 2.4 is cut to 1.2. The floor of 1 avoids dividing by zero at the centre itself.
        const float a = t * settings.radius / std::max(Length(p), 1.0f);
        q = Rotate(p, std::clamp(a, -kSpinClamp, kSpinClamp));
      }
      Add((q + centre) / res);
    }
  }

  void FrostedGlass() const {
    for (int i = 0; i < kFrostTaps; ++i) {
      const float fi = static_cast<float>(i);
      const Vec2 cell = uv * res;
      const Vec2 scaled = cell * 1.31f;
      // The two axes hash differently scaled and shifted cells so that their jitters do not match.
      // Each jitter less 0.5, times 1.6, moves a tap by up to 0.8 of the radius per axis.
      const float jx =
          preluderef::Hash21({cell.x + fi * 17.3f + settings.seed, cell.y + fi * 17.3f + settings.seed});
      const float jy =
          preluderef::Hash21({scaled.x + fi * 7.1f + settings.seed, scaled.y + fi * 7.1f + settings.seed});
      Add(uv + Vec2{jx - 0.5f, jy - 0.5f} * settings.radius * 1.6f * asp);
    }
  }

  Vec2 Direction() const {
    return Vec2{std::cos(settings.angle), std::sin(settings.angle)} * settings.radius * asp;
  }

  void Motion() const {
    for (int i = 0; i < kLineTaps; ++i) Add(uv + Direction() * (static_cast<float>(i) / 23.0f - 0.5f));
  }

  void Smear() const {
    for (int i = 0; i < kLineTaps; ++i) {
      const float t = static_cast<float>(i) / 23.0f;
      // Taps trail to one side of the pixel, with weights falling from 1 at the pixel to 0.15 at
      // the far end.
      Add(uv - Direction() * t, 1.0f - t * 0.85f);
    }
  }
};

}  // namespace

std::vector<KernelTap> BlurKernelTaps(const BlurKernelSettings& settings, float u, float v) {
  std::vector<KernelTap> taps;
  const Vec2 res{settings.resX, settings.resY};
  const Kernel kernel{settings, {u, v}, res, {1.0f / res.x, 1.0f / res.y}, taps};
  const int type = settings.type;
  if (type == 1) {
    kernel.Box();
  } else if (type == 2) {
    kernel.LensBokeh();
  } else if (type == 3 || type == 5) {
    kernel.ZoomOrSpin();
  } else if (type == 4) {
    kernel.Motion();
  } else if (type == 7) {
    kernel.Smear();
  } else if (type == 8) {
    kernel.HexBokeh();
  } else {
    // Any type not matched above, 6 included, lands here.
    kernel.FrostedGlass();
  }
  return taps;
}

float BokehWeight(const Rgba& colour) {
  const float brightest = std::max(std::max(colour.r, colour.g), colour.b);
  // The fourth power keeps mid-tones close to 1 while highlights dominate: a brightest channel of
  // 0.5 weighs 1.375.
  return 1.0f + 6.0f * std::pow(brightest, 4.0f);
}

Rgba ReferenceBlurKernel(const Image& picture, const BlurKernelSettings& settings, float u, float v) {
  Rgba sum;
  float weights = 0.0f;
  for (const KernelTap& tap : BlurKernelTaps(settings, u, v)) {
    const Rgba colour = SampleLinear(picture, tap.u, tap.v);
    const float w = tap.bokeh ? BokehWeight(colour) : tap.weight;
    sum = {sum.r + colour.r * w, sum.g + colour.g * w, sum.b + colour.b * w, sum.a + colour.a * w};
    weights += w;
  }
  const float divisor = std::max(weights, 1e-4f);
  return {sum.r / divisor, sum.g / divisor, sum.b / divisor, sum.a / divisor};
}

}  // namespace vmtest
