/*
 * Blends the four texels around a point: each axis is reduced to two clamped indices and a weight,
 * then colours are mixed along x and the two results along y.
 */
#include "tests/support/linear_sampler.h"

#include <algorithm>
#include <cmath>

namespace vmtest {
namespace {

// The two texels either side of a coordinate and the weight of the second.
struct Footprint {
  int first;
  int second;
  float weight;
};

Footprint Locate(float coordinate, int size) {
  // Texel centres lie at halves: with size 4, coordinate 0.5 gives 1.5, so texels 1 and 2 at
  // weight 0.5.
  const float texel = coordinate * static_cast<float>(size) - 0.5f;
  // Floor, not a cast: -0.5 must go to -1, so that both indices clamp to 0.
  const float below = std::floor(texel);
  const int i = static_cast<int>(below);
  return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), texel - below};
}

}  // namespace

Rgba SampleLinear(const Image& picture, float u, float v) {
  const Footprint x = Locate(u, picture.width);
  const Footprint y = Locate(v, picture.height);
  const Rgba c00 = picture.At(x.first, y.first);
  const Rgba c10 = picture.At(x.second, y.first);
  const Rgba c01 = picture.At(x.first, y.second);
  const Rgba c11 = picture.At(x.second, y.second);
  const auto mix = [&](float a00, float a10, float a01, float a11) {
    const float bottom = a00 + (a10 - a00) * x.weight;
    const float top = a01 + (a11 - a01) * x.weight;
    return bottom + (top - bottom) * y.weight;
  };
  return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
          mix(c00.a, c10.a, c01.a, c11.a)};
}

}  // namespace vmtest
