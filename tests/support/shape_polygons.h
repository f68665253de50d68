// Exact signed distances to polygons by brute force over their edges, as a geometric check on the
// distance primitives that is independent of their formulas.
#pragma once

#include <vector>

#include "tests/support/prelude_reference.h"

namespace vmtest {

using Polygon = std::vector<preluderef::Vec2>;

// Negative inside (even-odd rule), zero on an edge, positive outside; either winding.
float PolygonDistance(preluderef::Vec2 p, const Polygon& corners);

// The n-pointed star centred at the origin with tips at radius r, one of them on +y, and valleys
// at radius ri halfway between them.
Polygon StarCorners(float r, float ri, int n);

}  // namespace vmtest
