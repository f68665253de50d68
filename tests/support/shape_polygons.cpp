#include "tests/support/shape_polygons.h"

#include <algorithm>
#include <cmath>

namespace vmtest {
namespace {

using preluderef::Vec2;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(preluderef::Dot(p - a, ab) / preluderef::Dot(ab, ab), 0.0f, 1.0f);
  return preluderef::Length(p - (a + ab * t));
}

// Whether the horizontal ray from p towards +x crosses the edge a-b.
bool RayCrosses(Vec2 p, Vec2 a, Vec2 b) {
  if ((a.y > p.y) == (b.y > p.y)) return false;
  const float xAtP = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
  return p.x < xAtP;
}

}  // namespace

float PolygonDistance(Vec2 p, const Polygon& corners) {
  float distance = INFINITY;
  bool inside = false;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2 a = corners[i];
    const Vec2 b = corners[(i + 1) % corners.size()];
    distance = std::min(distance, SegmentDistance(p, a, b));
    if (RayCrosses(p, a, b)) inside = !inside;
  }
  return inside ? -distance : distance;
}

Polygon StarCorners(float r, float ri, int n) {
  Polygon corners;
  const float halfStep = preluderef::kPi / static_cast<float>(n);
  for (int i = 0; i < 2 * n; ++i) {
    // Angles from +y towards +x; even corners are tips, odd ones valleys.
    const float angle = halfStep * static_cast<float>(i);
    const float radius = i % 2 == 0 ? r : ri;
    corners.push_back({radius * std::sin(angle), radius * std::cos(angle)});
  }
  return corners;
}

}  // namespace vmtest
