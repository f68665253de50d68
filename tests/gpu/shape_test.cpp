// The prelude's signed-distance primitives and the shape library, evaluated on the GPU and
// checked against hand-derived values, exact polygon distances and the formulas in C++.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect/option_lists.h"
#include "tests/support/prelude_eval.h"
#include "tests/support/prelude_reference.h"
#include "tests/support/shape_polygons.h"

namespace vmtest {
namespace {

using preluderef::kPi;
using preluderef::Vec2;

// ---------------------------------------------------------------------------------------------
// Distance primitives

enum class Kind { kBox, kStar, kHeart, kTri, kRhombus, kTrapezoid, kParallelogram };

// One primitive with its arguments after the point, in the GLSL argument order: box and rhombus
// (b.x, b.y); star (r, ri, n); trapezoid (r1, r2, he); parallelogram (wi, he, sk); triangle
// (p0.x, p0.y, p1.x, p1.y, p2.x, p2.y).
struct Primitive {
  // The enumerator's position is part of the contract with the shader: it is sent as a float and
  // compared with 0 to 5 in kPrimitiveEvaluate, with kParallelogram taking the fall-through.
  // Reordering Kind means changing both.
  Kind kind;
  std::vector<float> args;
};

// Unpacks what PrimitiveInput packs: the point in a.xy, the first two arguments in a.zw, the next
// four in b and the kind in c.x. A triangle (0, 0, 4, 0, 0, 3) arrives as a.zw = (0, 0) and b =
// (4, 0, 0, 3).
const char* const kPrimitiveEvaluate = R"glsl(
float primitive(int kind, vec2 p, vec4 a, vec4 b) {
  if (kind == 0) return sdBox(p, a.zw);
  if (kind == 1) return sdStarN(p, a.z, a.w, b.x);
  if (kind == 2) return sdHeartU(p);
  if (kind == 3) return sdTri(p, a.zw, b.xy, b.zw);
  if (kind == 4) return sdRhombus(p, a.zw);
  if (kind == 5) return sdTrapezoid(p, a.z, a.w, b.x);
  return sdParallelogram(p, a.z, a.w, b.x);
}

vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(primitive(int(c.x), a.xy, a, b), 0.0, 0.0, 0.0); }
)glsl";

float Arg(const Primitive& primitive, size_t i) {
  // Missing arguments become 0, so a heart with no arguments and a triangle with six fill the same
  // two vectors.
  return i < primitive.args.size() ? primitive.args[i] : 0.0f;
}

EvalInput PrimitiveInput(const Primitive& primitive, Vec2 p) {
  return {{p.x, p.y, Arg(primitive, 0), Arg(primitive, 1)},
          {Arg(primitive, 2), Arg(primitive, 3), Arg(primitive, 4), Arg(primitive, 5)},
          {static_cast<float>(primitive.kind), 0.0f, 0.0f, 0.0f}};
}

// Picks the C++ counterpart of the shader's branch. Arguments are indexed directly here, without
// Arg's fallback to 0, so a primitive needs its full list: two values for box and rhombus, three
// for star, trapezoid and parallelogram, six for the triangle.
float PrimitiveReference(const Primitive& primitive, Vec2 p) {
  const auto& a = primitive.args;
  switch (primitive.kind) {
    case Kind::kBox:
      return preluderef::SdBox(p, {a[0], a[1]});
    case Kind::kStar:
      return preluderef::SdStarN(p, a[0], a[1], a[2]);
    case Kind::kHeart:
      return preluderef::SdHeartU(p);
    case Kind::kTri:
      return preluderef::SdTri(p, {a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]});
    case Kind::kRhombus:
      return preluderef::SdRhombus(p, {a[0], a[1]});
    case Kind::kTrapezoid:
      return preluderef::SdTrapezoid(p, a[0], a[1], a[2]);
    case Kind::kParallelogram:
      return preluderef::SdParallelogram(p, a[0], a[1], a[2]);
  }
  // Reached only for a value outside the enum. NaN fails any EXPECT_NEAR, so such a case cannot
  // pass by accident.
  return NAN;
}

// Pairs primitives[i] with points[i], so points must be at least as long as primitives. Results
// are matched to inputs by position, which is why callers assert the size before indexing.
std::vector<float> EvaluatePrimitives(const std::vector<Primitive>& primitives,
                                      const std::vector<Vec2>& points) {
  std::vector<EvalInput> inputs;
  for (size_t i = 0; i < primitives.size(); ++i) inputs.push_back(PrimitiveInput(primitives[i], points[i]));
  std::vector<float> values;
  for (const Rgba& result : EvaluateOnGpu(kPrimitiveEvaluate, inputs)) values.push_back(result.r);
  return values;
}

// A square grid of side points spanning [-extent, extent] in both directions.
std::vector<Vec2> Grid(int side, float extent) {
  std::vector<Vec2> points;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Maps index 0 to -extent and side - 1 to +extent, so side must be at least 2. Grid(21, 5)
      // steps by 0.5, and an odd side puts a point exactly on the origin. Rows run along x,
      // starting at the lowest y.
      points.push_back({(2.0f * static_cast<float>(x) / static_cast<float>(side - 1) - 1.0f) * extent,
                        (2.0f * static_cast<float>(y) / static_cast<float>(side - 1) - 1.0f) * extent});
    }
  }
  return points;
}

// A star turns into a regular polygon when its valleys lie on the straight line between
// neighbouring tips, which happens at an inner radius of r * cos(pi / n). For r = 2 and n = 6 that
// is about 1.732.
Primitive RegularPolygon(float r, int n) {
  return {Kind::kStar, {r, r * std::cos(kPi / static_cast<float>(n)), static_cast<float>(n)}};
}

struct PrimitiveCase {
  const char* what;
  Primitive primitive;
  Vec2 p;
  // Signed distance: negative inside the outline, 0 on it, positive outside.
  float expected;
};

class DistancePrimitiveTest : public GlTest {};

TEST_F(DistancePrimitiveTest, KnownValuesAndBoundaryPoints) {
  const Primitive box = {Kind::kBox, {3.0f, 2.0f}};
  // The lobe cases use a circle about (0.25, 0.75) with radius sqrt(2) / 4 = 0.35355339. The point
  // (0.3, 0.8) lies sqrt(0.005), about 0.071, from that centre, which gives about -0.283.
  const Primitive heart = {Kind::kHeart, {}};
  // A 3-4-5 right triangle, whose incircle has radius 1 and centre (1, 1). Its hypotenuse is 3x +
  // 4y = 12, so (4, 3) lies (12 + 12 - 12) / 5 = 2.4 beyond it. The reversed triangle has the same
  // corners and must give the same signs.
  const Primitive triangle = {Kind::kTri, {0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 3.0f}};
  const Primitive triangleReversed = {Kind::kTri, {0.0f, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f}};
  const Primitive rhombus = {Kind::kRhombus, {3.0f, 2.0f}};
  // Half width 3 at the bottom, 1.5 at the top, and half height 2.
  const Primitive trapezoid = {Kind::kTrapezoid, {3.0f, 1.5f, 2.0f}};
  // The last argument slides the top edge right by 0.5 and the bottom edge left by 0.5, so the top
  // runs from -2 + 0.5 = -1.5 to 2.5.
  const Primitive parallelogram = {Kind::kParallelogram, {2.0f, 1.0f, 0.5f}};
  const Primitive star5 = {Kind::kStar, {2.0f, 0.8f, 5.0f}};
  // Half the angle between two tips. The valley next to the +y tip is turned by this much, at the
  // inner radius 0.8.
  const float an5 = kPi / 5.0f;

  // Worked values: (6, 6) is offset (3, 4) from the box corner (3, 2), hence 5. The rhombus centre
  // lies 3 * 2 / sqrt(3^2 + 2^2), about 1.664, from its sides. The parallelogram's centre is
  // nearest to its top and bottom edges, 1 away, since the slanted sides are about 1.79 off.
  std::vector<PrimitiveCase> cases = {
      {"box centre: -min(b)", box, {0.0f, 0.0f}, -2.0f},
      {"box beyond a corner: distance to it", box, {6.0f, 6.0f}, 5.0f},
      {"box beyond a side", box, {4.0f, 0.0f}, 1.0f},
      {"box inside near a side", box, {2.5f, 1.0f}, -0.5f},
      {"box corner", box, {-3.0f, 2.0f}, 0.0f},
      {"star tip on +y", star5, {0.0f, 2.0f}, 0.0f},
      {"star valley", star5, {0.8f * std::sin(an5), 0.8f * std::cos(an5)}, 0.0f},
      {"star beyond its tip", star5, {0.0f, 2.5f}, 0.5f},
      {"heart bottom point", heart, {0.0f, 0.0f}, 0.0f},
      {"heart notch", heart, {0.0f, 1.0f}, 0.0f},
      {"heart lobe side", heart, {0.25f + 0.35355339f, 0.75f}, 0.0f},
      {"heart inside a lobe", heart, {0.3f, 0.8f}, std::sqrt(0.005f) - 0.35355339f},
      {"triangle incentre: -inradius", triangle, {1.0f, 1.0f}, -1.0f},
      {"triangle beyond its hypotenuse", triangle, {4.0f, 3.0f}, 2.4f},
      {"triangle beyond a corner", triangle, {-1.0f, -1.0f}, std::sqrt(2.0f)},
      {"reversed triangle incentre", triangleReversed, {1.0f, 1.0f}, -1.0f},
      {"reversed triangle outside", triangleReversed, {4.0f, 3.0f}, 2.4f},
      {"rhombus corner on x", rhombus, {3.0f, 0.0f}, 0.0f},
      {"rhombus corner on y", rhombus, {0.0f, 2.0f}, 0.0f},
      {"rhombus centre", rhombus, {0.0f, 0.0f}, -6.0f / std::sqrt(13.0f)},
      {"rhombus beyond its corner", rhombus, {6.0f, 0.0f}, 3.0f},
      {"trapezoid bottom corner", trapezoid, {3.0f, -2.0f}, 0.0f},
      {"trapezoid other bottom corner", trapezoid, {-3.0f, -2.0f}, 0.0f},
      {"trapezoid top corner", trapezoid, {1.5f, 2.0f}, 0.0f},
      {"trapezoid centre", trapezoid, {0.0f, 0.0f}, -2.0f},
      {"trapezoid above", trapezoid, {0.0f, 3.0f}, 1.0f},
      {"trapezoid below", trapezoid, {0.0f, -3.0f}, 1.0f},
      {"parallelogram top edge left end", parallelogram, {-1.5f, 1.0f}, 0.0f},
      {"parallelogram top edge middle", parallelogram, {0.5f, 1.0f}, 0.0f},
      {"parallelogram top edge right end", parallelogram, {2.5f, 1.0f}, 0.0f},
      {"parallelogram middle of right side", parallelogram, {2.0f, 0.0f}, 0.0f},
      {"parallelogram centre", parallelogram, {0.0f, 0.0f}, -1.0f},
      {"parallelogram above", parallelogram, {0.0f, 2.0f}, 1.0f},
  };
  // Regular n-gons: the centre lies at the inner radius, the tip on +y on the boundary.
  for (const int n : {3, 5, 6, 8}) {
    // The expected centre value follows from the inner radius: -1 for the triangle, about -1.848
    // for the octagon.
    const Primitive polygon = RegularPolygon(2.0f, n);
    cases.push_back(
        {"regular polygon centre", polygon, {0.0f, 0.0f}, -2.0f * std::cos(kPi / static_cast<float>(n))});
    cases.push_back({"regular polygon corner on +y", polygon, {0.0f, 2.0f}, 0.0f});
  }

  // All cases go to the GPU in one batch, and the shared index ties a result back to its case.
  std::vector<Primitive> primitives;
  std::vector<Vec2> points;
  for (const PrimitiveCase& c : cases) {
    primitives.push_back(c.primitive);
    points.push_back(c.p);
  }
  const std::vector<float> values = EvaluatePrimitives(primitives, points);
  ASSERT_EQ(values.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(values[i], cases[i].expected, 1e-4f)
        << cases[i].what << " at (" << cases[i].p.x << ", " << cases[i].p.y << ")";
  }
}

// The polygon primitives are exact distances: compare with brute force over the outline's edges.
struct PolygonCase {
  const char* what;
  Primitive primitive;
  // Corners of the same shape, worked out independently of the primitive's arguments or through
  // StarCorners.
  Polygon outline;
};

TEST_F(DistancePrimitiveTest, PolygonPrimitivesAreExactDistances) {
  // Both right triangles list their corners in opposite orders but share one outline. For the
  // left-leaning parallelogram, half width 1.5 and skew -0.8 put the top corners at 0.7 and -2.3.
  const std::vector<PolygonCase> cases = {
      {"box", {Kind::kBox, {3.0f, 2.0f}}, {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}}},
      {"tall box", {Kind::kBox, {1.0f, 4.0f}}, {{-1, -4}, {1, -4}, {1, 4}, {-1, 4}}},
      {"triangle", RegularPolygon(3.0f, 3), StarCorners(3.0f, 1.5f, 3)},
      {"pentagon", RegularPolygon(3.0f, 5), StarCorners(3.0f, 3.0f * std::cos(kPi / 5.0f), 5)},
      {"hexagon", RegularPolygon(3.0f, 6), StarCorners(3.0f, 3.0f * std::cos(kPi / 6.0f), 6)},
      {"octagon", RegularPolygon(3.0f, 8), StarCorners(3.0f, 3.0f * std::cos(kPi / 8.0f), 8)},
      {"star 4", {Kind::kStar, {4.0f, 1.52f, 4.0f}}, StarCorners(4.0f, 1.52f, 4)},
      {"star 5", {Kind::kStar, {4.0f, 1.68f, 5.0f}}, StarCorners(4.0f, 1.68f, 5)},
      {"star 8", {Kind::kStar, {4.0f, 2.32f, 8.0f}}, StarCorners(4.0f, 2.32f, 8)},
      {"right triangle", {Kind::kTri, {0, 0, 4, 0, 0, 3}}, {{0, 0}, {4, 0}, {0, 3}}},
      {"right triangle, other winding", {Kind::kTri, {0, 3, 4, 0, 0, 0}}, {{0, 0}, {4, 0}, {0, 3}}},
      {"scalene triangle", {Kind::kTri, {-2, -1, 3, 0.5f, 0.5f, 2.5f}}, {{-2, -1}, {3, 0.5f}, {0.5f, 2.5f}}},
      {"rhombus", {Kind::kRhombus, {3.0f, 2.0f}}, {{3, 0}, {0, 2}, {-3, 0}, {0, -2}}},
      {"narrow rhombus", {Kind::kRhombus, {1.0f, 2.5f}}, {{1, 0}, {0, 2.5f}, {-1, 0}, {0, -2.5f}}},
      {"trapezoid", {Kind::kTrapezoid, {3.0f, 1.5f, 2.0f}}, {{-3, -2}, {3, -2}, {1.5f, 2}, {-1.5f, 2}}},
      {"inverted trapezoid",
       {Kind::kTrapezoid, {1.0f, 2.5f, 1.0f}},
       {{-1, -1}, {1, -1}, {2.5f, 1}, {-2.5f, 1}}},
      {"parallelogram",
       {Kind::kParallelogram, {2.0f, 1.0f, 0.5f}},
       {{-2.5f, -1}, {1.5f, -1}, {2.5f, 1}, {-1.5f, 1}}},
      {"parallelogram leaning left",
       {Kind::kParallelogram, {1.5f, 2.0f, -0.8f}},
       {{-0.7f, -2}, {2.3f, -2}, {0.7f, 2}, {-2.3f, 2}}},
  };
  // The points are 0.5 apart and reach past all the outlines, so inside, outside and exact
  // boundary points are sampled.
  const std::vector<Vec2> grid = Grid(21, 5.0f);
  std::vector<Primitive> primitives;
  std::vector<Vec2> points;
  for (const PolygonCase& c : cases) {
    // Each primitive is repeated once per grid point, giving blocks of 441 samples.
    primitives.insert(primitives.end(), grid.size(), c.primitive);
    points.insert(points.end(), grid.begin(), grid.end());
  }
  const std::vector<float> values = EvaluatePrimitives(primitives, points);
  ASSERT_EQ(values.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // Integer division finds the block: samples 0 to 440 belong to case 0, and sample 441 starts
    // case 1.
    const PolygonCase& c = cases[i / grid.size()];
    EXPECT_NEAR(values[i], PolygonDistance(points[i], c.outline), 2e-4f)
        << c.what << " at (" << points[i].x << ", " << points[i].y << ")";
  }
}

TEST_F(DistancePrimitiveTest, MatchFloatReference) {
  // These include shapes the outline test leaves out: the curved heart, a star whose inner radius
  // 2 exceeds its outer radius 1, and a parallelogram whose skew 1.2 exceeds its half width 1.
  // Agreement with the C++ formula is what counts here, whether or not the result is an exact
  // distance.
  const std::vector<Primitive> shapes = {
      {Kind::kBox, {1.5f, 0.5f}},
      {Kind::kStar, {2.0f, 0.9f, 7.0f}},
      {Kind::kStar, {1.0f, 2.0f, 3.0f}},
      {Kind::kHeart, {}},
      {Kind::kTri, {-1, -1, 2, -1, 0, 2}},
      {Kind::kRhombus, {0.5f, 2.0f}},
      {Kind::kTrapezoid, {0.5f, 2.0f, 1.5f}},
      {Kind::kParallelogram, {1.0f, 0.7f, 1.2f}},
  };
  const std::vector<Vec2> grid = Grid(25, 3.0f);
  std::vector<Primitive> primitives;
  std::vector<Vec2> points;
  for (const Primitive& shape : shapes) {
    primitives.insert(primitives.end(), grid.size(), shape);
    points.insert(points.end(), grid.begin(), grid.end());
  }
  const std::vector<float> values = EvaluatePrimitives(primitives, points);
  ASSERT_EQ(values.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(values[i], PrimitiveReference(primitives[i], points[i]), 2e-4f)
        << "primitive " << i / grid.size() << " at (" << points[i].x << ", " << points[i].y << ")";
  }
}

TEST_F(DistancePrimitiveTest, TriangleIgnoresWinding) {
  const std::vector<float> corners = {-2.0f, -1.0f, 3.0f, 0.5f, 0.5f, 2.5f};
  // Takes the three corners in reverse, keeping each x, y pair together.
  const Primitive clockwise = {Kind::kTri,
                               {corners[4], corners[5], corners[2], corners[3], corners[0], corners[1]}};
  // Rotating the corner order keeps the winding, reversing it flips it.
  const std::vector<Primitive> orders = {
      {Kind::kTri, corners},
      {Kind::kTri, {corners[2], corners[3], corners[4], corners[5], corners[0], corners[1]}},
      clockwise,
      {Kind::kTri, {corners[0], corners[1], corners[4], corners[5], corners[2], corners[3]}},
  };
  const std::vector<Vec2> grid = Grid(17, 4.0f);
  std::vector<Primitive> primitives;
  std::vector<Vec2> points;
  for (const Primitive& order : orders) {
    primitives.insert(primitives.end(), grid.size(), order);
    points.insert(points.end(), grid.begin(), grid.end());
  }
  const std::vector<float> values = EvaluatePrimitives(primitives, points);
  ASSERT_EQ(values.size(), points.size());
  // The first order is the baseline, so comparison starts at 1. Sample i of a later order sits
  // order * grid.size() places after the start and has the same point as values[i].
  for (size_t order = 1; order < orders.size(); ++order) {
    for (size_t i = 0; i < grid.size(); ++i) {
      // Both sides come from the GPU, which allows a tighter tolerance than the comparisons with
      // C++ values.
      EXPECT_NEAR(values[order * grid.size() + i], values[i], 1e-5f)
          << "order " << order << " at (" << grid[i].x << ", " << grid[i].y << ")";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Shape library

// The shape numbering, from the effect's table.
constexpr int kRectangle = veilmark::IdOf(veilmark::Shape::kRectangle);
constexpr int kSquare = veilmark::IdOf(veilmark::Shape::kSquare);
constexpr int kCircle = veilmark::IdOf(veilmark::Shape::kCircle);
constexpr int kEllipse = veilmark::IdOf(veilmark::Shape::kEllipse);
constexpr int kTriangle = veilmark::IdOf(veilmark::Shape::kTriangle);
constexpr int kDiamond = veilmark::IdOf(veilmark::Shape::kDiamond);
constexpr int kPentagon = veilmark::IdOf(veilmark::Shape::kPentagon);
constexpr int kHexagon = veilmark::IdOf(veilmark::Shape::kHexagon);
constexpr int kOctagon = veilmark::IdOf(veilmark::Shape::kOctagon);
constexpr int kStar4 = veilmark::IdOf(veilmark::Shape::kStar4);
constexpr int kStar5 = veilmark::IdOf(veilmark::Shape::kStar5);
constexpr int kStar6 = veilmark::IdOf(veilmark::Shape::kStar6);
constexpr int kStar8 = veilmark::IdOf(veilmark::Shape::kStar8);
constexpr int kHeart = veilmark::IdOf(veilmark::Shape::kHeart);
constexpr int kCross = veilmark::IdOf(veilmark::Shape::kCross);
constexpr int kRing = veilmark::IdOf(veilmark::Shape::kRing);
constexpr int kArrow = veilmark::IdOf(veilmark::Shape::kArrow);
constexpr int kTrapezoid = veilmark::IdOf(veilmark::Shape::kTrapezoid);
constexpr int kParallelogram = veilmark::IdOf(veilmark::Shape::kParallelogram);
constexpr int kRoundedRect = veilmark::IdOf(veilmark::Shape::kRoundedRect);
constexpr int kAstroid = veilmark::IdOf(veilmark::Shape::kAstroid);
// Loops below run from 0 up to this count, so they rely on the ids being consecutive from 0. The
// count itself serves as the first index past the list.
constexpr int kShapeCount = static_cast<int>(veilmark::kShapes.size());

// Fit values as sdShape receives them. With kKeepRatio, shapes other than the box types are sized
// by the shorter half side. With kStretch, their point is squeezed first so that they fill the
// box.
constexpr int kKeepRatio = 0;
constexpr int kStretch = 1;

// Shapes drawn on the box's own half size, whatever the fit.
bool IsBoxType(int shape) {
  return shape == kRectangle || shape == kEllipse || shape == kDiamond || shape == kTrapezoid ||
         shape == kParallelogram || shape == kRoundedRect;
}

// The point is in a.xy, the half size in a.zw, the shape in b.x and the fit in b.y. They travel as
// floats, and int() restores small whole numbers exactly, -1 included.
const char* const kShapeEvaluate = R"glsl(
vec4 evaluate(vec4 a, vec4 b, vec4 c) {
  return vec4(sdShape(a.xy, a.zw, int(b.x), int(b.y)), 0.0, 0.0, 0.0);
}
)glsl";

struct ShapeSample {
  int shape;
  Vec2 p;
  // Half size of the box, so a box with h = (150, 100) is 300 wide and 200 high.
  Vec2 h;
  int fit;
};

// Returns one distance per sample, in the order given. The tests that compare neighbouring samples
// or whole blocks depend on that order.
std::vector<float> EvaluateShapes(const std::vector<ShapeSample>& samples) {
  std::vector<EvalInput> inputs;
  for (const ShapeSample& s : samples) {
    inputs.push_back(
        {{s.p.x, s.p.y, s.h.x, s.h.y}, {static_cast<float>(s.shape), static_cast<float>(s.fit), 0, 0}});
  }
  std::vector<float> values;
  for (const Rgba& result : EvaluateOnGpu(kShapeEvaluate, inputs)) values.push_back(result.r);
  return values;
}

std::string Describe(const ShapeSample& s) {
  return "shape " + std::to_string(s.shape) + " fit " + std::to_string(s.fit) + " h (" +
         std::to_string(s.h.x) + ", " + std::to_string(s.h.y) + ") p (" + std::to_string(s.p.x) + ", " +
         std::to_string(s.p.y) + ")";
}

// Values in pixels, up to a few hundred: a hundredth covers float rounding and llvmpipe's
// trigonometry with room to spare.
constexpr float kShapeTolerance = 1e-2f;

struct ShapeCase {
  const char* what;
  ShapeSample sample;
  float expected;
};

class ShapeLibraryTest : public GlTest {};

void ExpectShapeCases(const std::vector<ShapeCase>& cases, float tolerance = kShapeTolerance) {
  std::vector<ShapeSample> samples;
  for (const ShapeCase& c : cases) samples.push_back(c.sample);
  const std::vector<float> values = EvaluateShapes(samples);
  // A failed ASSERT leaves only this helper and not the calling test. It is still needed here,
  // because the loop below indexes values by case.
  ASSERT_EQ(values.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(values[i], cases[i].expected, tolerance)
        << cases[i].what << ": " << Describe(cases[i].sample);
  }
}

TEST_F(ShapeLibraryTest, CentreValuesInASquareBox) {
  // In a square box the squeeze factor is 1 on both axes, so one expected value serves both fits.
  const Vec2 h = {100.0f, 100.0f};
  struct Centre {
    int shape;
    float expected;
  };
  // The polygons give 100 * cos(pi / n), so 80.9017 for the pentagon, and the stars give their
  // inner radius. The ring is positive because its centre is in the hole, 56 from the inner edge.
  // The cross gives its arm's half width, 30, although its nearest inner corner (30, 30) is about
  // 42.4 away, so its inside is not an exact distance.
  const std::vector<Centre> centres = {
      {kRectangle, -100.0f},
      {kSquare, -100.0f},
      {kCircle, -100.0f},
      {kEllipse, -100.0f},
      // Corners at 112 from the triangle's centre, which sits 28 below the box centre.
      {kTriangle, -42.0f},
      {kDiamond, -100.0f / std::sqrt(2.0f)},
      {kPentagon, -80.9017f},
      {kHexagon, -86.6025f},
      {kOctagon, -92.388f},
      {kStar4, -38.0f},
      {kStar5, -42.0f},
      {kStar6, -55.0f},
      {kStar8, -58.0f},
      // The unit heart at (0, 0.53): sqrt(2) * 0.265 from its nearest point, scaled by 100 / 0.6.
      {kHeart, -std::sqrt(2.0f) * 0.265f * 100.0f / 0.6f},
      {kCross, -30.0f},
      {kRing, 56.0f},
      {kArrow, 0.0f},
      // Nearest: the slanted sides, 15500 / sqrt(45^2 + 200^2) away.
      {kTrapezoid, -15500.0f / std::sqrt(45.0f * 45.0f + 200.0f * 200.0f)},
      {kParallelogram, -15000.0f / std::sqrt(50.0f * 50.0f + 200.0f * 200.0f)},
      {kRoundedRect, -100.0f},
      {kAstroid, -50.0f},
  };
  // A shape added to the effect's table fails here until it gets a centre value.
  ASSERT_EQ(centres.size(), static_cast<size_t>(kShapeCount));
  std::vector<ShapeCase> cases;
  for (const Centre& centre : centres) {
    for (const int fit : {kKeepRatio, kStretch})
      cases.push_back({"centre", {centre.shape, {0, 0}, h, fit}, centre.expected});
  }
  ExpectShapeCases(cases);
}

TEST_F(ShapeLibraryTest, OutlinesPassThroughTheirNamedPoints) {
  const Vec2 sq = {100.0f, 100.0f};
  // The short half side is 100, so under kKeepRatio a circle or square ends at x = 100 and leaves
  // 50 uncovered on either side.
  const Vec2 wide = {150.0f, 100.0f};
  // A point at radius 100 on the diagonal has both coordinates at about 70.71.
  const float s45 = 100.0f * std::sqrt(0.5f);
  // The triangle's corners lie 112 from its own centre, which puts the base corners about 97 to
  // either side.
  const float triangleHalfBase = 112.0f * std::sin(kPi / 3.0f);
  // The rounding radius is 30, so the arc's centre is (120, 70) in the wide box and its diagonal
  // point lies about 21.2 further along both axes.
  const float roundedCorner = 30.0f * std::sqrt(0.5f);
  // Stretched distances are measured after squeezing: x = 75 becomes 75 * 100 / 150 = 50, which is
  // 50 inside radius 100. The ellipse value is scaled too: x = 300 is twice the radius and gives
  // 100, though the side is 150 away. The heart's point and notch are unit heights 0 and 1,
  // shifted down by 0.53 and scaled by 100 / 0.6. The trapezoid's top half width is 0.55 * 150 =
  // 82.5.
  const std::vector<ShapeCase> cases = {
      {"square side in a wide box", {kSquare, {100, 0}, wide, kKeepRatio}, 0.0f},
      {"square leaves the wide box's sides", {kSquare, {150, 0}, wide, kKeepRatio}, 50.0f},
      {"square stretched to the box corner", {kSquare, {150, 100}, wide, kStretch}, 0.0f},
      {"circle radius is the short half side", {kCircle, {100, 0}, wide, kKeepRatio}, 0.0f},
      {"circle leaves the box's sides uncovered", {kCircle, {150, 0}, wide, kKeepRatio}, 50.0f},
      {"circle top", {kCircle, {0, 100}, wide, kKeepRatio}, 0.0f},
      {"stretched circle reaches the sides", {kCircle, {150, 0}, wide, kStretch}, 0.0f},
      {"stretched circle top", {kCircle, {0, 100}, wide, kStretch}, 0.0f},
      {"stretched circle measured in squeezed units", {kCircle, {75, 0}, wide, kStretch}, -50.0f},
      {"ellipse side", {kEllipse, {150, 0}, wide, kKeepRatio}, 0.0f},
      {"ellipse bottom", {kEllipse, {0, -100}, wide, kKeepRatio}, 0.0f},
      {"ellipse at twice its radius", {kEllipse, {300, 0}, wide, kKeepRatio}, 100.0f},
      {"triangle tip", {kTriangle, {0, 84}, sq, kKeepRatio}, 0.0f},
      {"triangle base", {kTriangle, {0, -84}, sq, kKeepRatio}, 0.0f},
      {"triangle right corner", {kTriangle, {triangleHalfBase, -84}, sq, kKeepRatio}, 0.0f},
      {"triangle left corner", {kTriangle, {-triangleHalfBase, -84}, sq, kKeepRatio}, 0.0f},
      {"above the triangle tip", {kTriangle, {0, 94}, sq, kKeepRatio}, 10.0f},
      {"below the triangle base", {kTriangle, {0, -94}, sq, kKeepRatio}, 10.0f},
      {"diamond right corner", {kDiamond, {150, 0}, wide, kKeepRatio}, 0.0f},
      {"diamond top corner", {kDiamond, {0, 100}, wide, kStretch}, 0.0f},
      {"diamond left corner", {kDiamond, {-150, 0}, wide, kKeepRatio}, 0.0f},
      {"pentagon top corner", {kPentagon, {0, 100}, sq, kKeepRatio}, 0.0f},
      {"pentagon right corner",
       {kPentagon, {100.0f * std::sin(0.4f * kPi), 100.0f * std::cos(0.4f * kPi)}, sq, kKeepRatio},
       0.0f},
      {"hexagon top corner", {kHexagon, {0, 100}, sq, kKeepRatio}, 0.0f},
      {"hexagon bottom corner", {kHexagon, {0, -100}, sq, kKeepRatio}, 0.0f},
      {"hexagon vertical side", {kHexagon, {86.6025f, 0}, sq, kKeepRatio}, 0.0f},
      {"beyond the hexagon side", {kHexagon, {96.6025f, 0}, sq, kKeepRatio}, 10.0f},
      {"octagon side facing x", {kOctagon, {92.388f, 0}, sq, kKeepRatio}, 0.0f},
      {"octagon side facing y", {kOctagon, {0, -92.388f}, sq, kKeepRatio}, 0.0f},
      {"beyond the octagon side", {kOctagon, {102.388f, 0}, sq, kKeepRatio}, 10.0f},
      {"octagon corner",
       {kOctagon, {100.0f * std::sin(kPi / 8.0f), 100.0f * std::cos(kPi / 8.0f)}, sq, kKeepRatio},
       0.0f},
      {"star 4 tip on x", {kStar4, {100, 0}, sq, kKeepRatio}, 0.0f},
      {"star 4 tip on -y", {kStar4, {0, -100}, sq, kKeepRatio}, 0.0f},
      {"star 4 valley", {kStar4, {38.0f * std::sqrt(0.5f), 38.0f * std::sqrt(0.5f)}, sq, kKeepRatio}, 0.0f},
      {"star 5 top tip", {kStar5, {0, 100}, sq, kKeepRatio}, 0.0f},
      {"star 5 valley",
       {kStar5, {42.0f * std::sin(kPi / 5.0f), 42.0f * std::cos(kPi / 5.0f)}, sq, kKeepRatio},
       0.0f},
      {"star 6 bottom tip", {kStar6, {0, -100}, sq, kKeepRatio}, 0.0f},
      {"star 6 valley",
       {kStar6, {55.0f * std::sin(kPi / 6.0f), 55.0f * std::cos(kPi / 6.0f)}, sq, kKeepRatio},
       0.0f},
      {"star 8 tip on x", {kStar8, {100, 0}, sq, kKeepRatio}, 0.0f},
      {"star 8 tip on a diagonal", {kStar8, {s45, s45}, sq, kKeepRatio}, 0.0f},
      {"star 8 valley",
       {kStar8, {58.0f * std::sin(kPi / 8.0f), 58.0f * std::cos(kPi / 8.0f)}, sq, kKeepRatio},
       0.0f},
      {"heart point", {kHeart, {0, -53.0f / 0.6f}, sq, kKeepRatio}, 0.0f},
      {"heart notch", {kHeart, {0, 47.0f / 0.6f}, sq, kKeepRatio}, 0.0f},
      {"cross arm end", {kCross, {100, 0}, sq, kKeepRatio}, 0.0f},
      {"cross arm corner", {kCross, {100, 30}, sq, kKeepRatio}, 0.0f},
      {"cross inner corner", {kCross, {-30, 30}, sq, kKeepRatio}, 0.0f},
      {"between the cross arms, above one", {kCross, {50, 50}, sq, kKeepRatio}, 20.0f},
      {"beyond the cross arm", {kCross, {0, -110}, sq, kKeepRatio}, 10.0f},
      {"ring inner radius", {kRing, {56, 0}, sq, kKeepRatio}, 0.0f},
      {"ring outer radius", {kRing, {0, 100}, sq, kKeepRatio}, 0.0f},
      {"ring middle", {kRing, {-78, 0}, sq, kKeepRatio}, -22.0f},
      {"arrow tip", {kArrow, {100, 0}, sq, kKeepRatio}, 0.0f},
      {"arrow shaft end", {kArrow, {-100, 0}, sq, kKeepRatio}, 0.0f},
      {"arrow shaft top", {kArrow, {-50, 24}, sq, kKeepRatio}, 0.0f},
      {"arrow shaft middle", {kArrow, {-50, 0}, sq, kKeepRatio}, -24.0f},
      {"arrow head base corner", {kArrow, {0, -72}, sq, kKeepRatio}, 0.0f},
      {"trapezoid bottom corner", {kTrapezoid, {150, -100}, wide, kKeepRatio}, 0.0f},
      {"trapezoid top corner", {kTrapezoid, {-82.5f, 100}, wide, kStretch}, 0.0f},
      {"above the trapezoid", {kTrapezoid, {0, 110}, wide, kKeepRatio}, 10.0f},
      {"parallelogram top right, at the box corner", {kParallelogram, {150, 100}, wide, kKeepRatio}, 0.0f},
      {"parallelogram bottom left, at the box corner", {kParallelogram, {-150, -100}, wide, kStretch}, 0.0f},
      {"parallelogram top edge", {kParallelogram, {0, 100}, wide, kKeepRatio}, 0.0f},
      {"parallelogram middle of its right side", {kParallelogram, {112.5f, 0}, wide, kKeepRatio}, 0.0f},
      {"rounded rect side", {kRoundedRect, {150, 0}, wide, kKeepRatio}, 0.0f},
      {"rounded rect top", {kRoundedRect, {0, 100}, wide, kStretch}, 0.0f},
      {"rounded rect corner arc",
       {kRoundedRect, {120 + roundedCorner, 70 + roundedCorner}, wide, kKeepRatio},
       0.0f},
      {"rounded rect box corner is outside",
       {kRoundedRect, {150, 100}, wide, kKeepRatio},
       30.0f * std::sqrt(2.0f) - 30},
      {"astroid cusp on x", {kAstroid, {100, 0}, sq, kKeepRatio}, 0.0f},
      {"astroid cusp on -y", {kAstroid, {0, -100}, sq, kKeepRatio}, 0.0f},
      // 0.6667 for two thirds leaves the diagonal point of the curve a thousandth off zero.
      {"astroid diagonal point", {kAstroid, {s45 / 2.0f, s45 / 2.0f}, sq, kKeepRatio}, 0.0f},
  };
  ExpectShapeCases(cases);
}

TEST_F(ShapeLibraryTest, IndicesOutsideTheListGiveTheBox) {
  const Vec2 wide = {150.0f, 100.0f};
  // The literal 21 is the first index past a list of 21 shapes, so it has to move when a shape is
  // added. The fallback is the full box: x = 200 is 50 beyond the side at 150, and x = 140 is 10
  // inside it.
  const std::vector<ShapeCase> cases = {
      {"past the end, centre", {21, {0, 0}, wide, kKeepRatio}, -100.0f},
      {"past the end, beyond the side", {21, {200, 0}, wide, kKeepRatio}, 50.0f},
      {"negative, at the corner", {-1, {150, 100}, wide, kKeepRatio}, 0.0f},
      {"far past the end, inside", {1000, {140, 0}, wide, kKeepRatio}, -10.0f},
      // Fit 1 squeezes the point first: x = 150 becomes 100, 50 inside the box's side.
      {"past the end, stretched", {21, {150, 0}, wide, kStretch}, -50.0f},
  };
  ExpectShapeCases(cases);
}

TEST_F(ShapeLibraryTest, DegenerateBoxesStayFinite) {
  std::vector<ShapeSample> samples;
  for (int shape = 0; shape < kShapeCount; ++shape) {
    for (const int fit : {kKeepRatio, kStretch}) {
      // A zero or negative half size would upset the divisions by h in the squeeze and in the
      // scaled shapes. The three boxes cover both sides zero, one side zero and one side negative.
      for (const Vec2 h : {Vec2{0.0f, 0.0f}, Vec2{0.0f, 50.0f}, Vec2{-5.0f, 40.0f}}) {
        for (const Vec2 p : {Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.25f}, Vec2{-30.0f, 60.0f}})
          samples.push_back({shape, p, h, fit});
      }
    }
  }
  const std::vector<float> values = EvaluateShapes(samples);
  ASSERT_EQ(values.size(), samples.size());
  // Only finiteness is checked, since a box without area has no meaningful distance to compare
  // with.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_TRUE(std::isfinite(values[i])) << Describe(samples[i]);
}

TEST_F(ShapeLibraryTest, TinyBoxIsRaisedToItsFloor) {
  // The expected values put the smallest half size at 1e-4: the centre is that far inside, and x =
  // 3 is 3 - 1e-4 outside.
  const std::vector<ShapeCase> cases = {
      {"circle in an empty box", {kCircle, {0, 0}, {0, 0}, kKeepRatio}, -1e-4f},
      {"rectangle in an empty box", {kRectangle, {0, 0}, {0, 0}, kStretch}, -1e-4f},
      {"rectangle beyond an empty box", {kRectangle, {3, 0}, {0, 0}, kKeepRatio}, 3.0f - 1e-4f},
  };
  // The usual tolerance of 0.01 is a hundred times larger than the floor and would hide it.
  ExpectShapeCases(cases, 1e-6f);
}

// Boxes of several proportions, with a grid of points reaching past the box on every side.
std::vector<ShapeSample> ShapeGrid(int shape, int fit) {
  std::vector<ShapeSample> samples;
  for (const Vec2 h : {Vec2{100.0f, 100.0f}, Vec2{150.0f, 100.0f}, Vec2{60.0f, 140.0f}}) {
    // The unit grid is scaled by h on each axis, so the points cover a tall box as evenly as a
    // wide one and reach 30 percent past its sides. That makes 225 points per box and 675 samples
    // per call.
    for (const Vec2 unit : Grid(15, 1.3f)) samples.push_back({shape, {unit.x * h.x, unit.y * h.y}, h, fit});
  }
  return samples;
}

TEST_F(ShapeLibraryTest, BoxTypesIgnoreTheFit) {
  std::vector<ShapeSample> samples;
  for (const int shape : {kRectangle, kEllipse, kDiamond, kTrapezoid, kParallelogram, kRoundedRect}) {
    // Both grids hold the same points in the same order and differ only in fit, which allows
    // comparison by position.
    const auto keep = ShapeGrid(shape, kKeepRatio);
    const auto stretch = ShapeGrid(shape, kStretch);
    samples.insert(samples.end(), keep.begin(), keep.end());
    samples.insert(samples.end(), stretch.begin(), stretch.end());
  }
  const std::vector<float> values = EvaluateShapes(samples);
  ASSERT_EQ(values.size(), samples.size());
  const size_t gridSize = ShapeGrid(kRectangle, kKeepRatio).size();
  // Each shape takes two blocks of 675 samples, first kKeepRatio and then kStretch, so i advances
  // by 1350 and the partner of j is j + 675.
  for (size_t i = 0; i < samples.size(); i += 2 * gridSize) {
    for (size_t j = i; j < i + gridSize; ++j)
      EXPECT_EQ(values[j], values[j + gridSize]) << Describe(samples[j]);
  }
}

// Under fit 1 every other shape, and the box an unknown index falls back to, is the fit-0 shape
// drawn on the point squeezed by m / h.
TEST_F(ShapeLibraryTest, StretchSqueezesThePointForOtherShapes) {
  std::vector<ShapeSample> samples;
  // Going up to and including kShapeCount adds one index past the list, which covers the fallback
  // box.
  for (int shape = 0; shape <= kShapeCount; ++shape) {
    if (IsBoxType(shape)) continue;
    for (const ShapeSample& stretched : ShapeGrid(shape, kStretch)) {
      const float m = std::min(stretched.h.x, stretched.h.y);
      ShapeSample squeezed = stretched;
      squeezed.fit = kKeepRatio;
      // In the box (150, 100), m is 100, so x = 150 becomes 100 while y stays as it is. The box
      // itself keeps its size, and only the point moves.
      squeezed.p = {stretched.p.x / stretched.h.x * m, stretched.p.y / stretched.h.y * m};
      samples.push_back(stretched);
      samples.push_back(squeezed);
    }
  }
  const std::vector<float> values = EvaluateShapes(samples);
  ASSERT_EQ(values.size(), samples.size());
  // Samples were pushed in pairs, stretched first, so even indices hold the stretched one. The
  // tolerance allows for rounding, since one squeeze happens in C++ and the other in the shader.
  for (size_t i = 0; i < samples.size(); i += 2)
    EXPECT_NEAR(values[i], values[i + 1], 1e-3f) << Describe(samples[i]);
}

Polygon RotatedStar(float r, float ri, int n, float angle) {
  Polygon corners = StarCorners(r, ri, n);
  // The angle is in radians. The octagon needs an eighth of pi, half the step between its corners,
  // to turn flat sides towards the axes.
  for (Vec2& corner : corners) corner = preluderef::Rot2(corner, angle);
  return corners;
}

// The polygon shapes in a square box are exact distances to the outline their row describes.
TEST_F(ShapeLibraryTest, PolygonShapesMatchTheirOutlines) {
  const float m = 100.0f;
  // An inner radius of half the outer one makes a three-pointed star a plain triangle. Moving it
  // down by 28 puts the tip at 112 - 28 = 84 and the base at -56 - 28 = -84, centred in the box.
  // The box centre is then 56 - 28 * cos(pi / 3) = 42 from the slanted sides.
  Polygon triangle = StarCorners(112.0f, 56.0f, 3);
  for (Vec2& corner : triangle) corner.y -= 28.0f;
  struct Outline {
    int shape;
    Polygon corners;
  };
  // The factors 0.809017, 0.866025 and 0.923880 are cos(pi / n) for 5, 6 and 8 corners, which
  // keeps those outlines straight-sided. The star rows use their own, smaller inner radii. Curved
  // shapes such as the circle have no row here and are compared with the C++ formula in the next
  // test.
  const std::vector<Outline> outlines = {
      {kSquare, {{-m, -m}, {m, -m}, {m, m}, {-m, m}}},
      {kTriangle, triangle},
      {kDiamond, {{m, 0}, {0, m}, {-m, 0}, {0, -m}}},
      {kPentagon, StarCorners(m, m * 0.809017f, 5)},
      {kHexagon, StarCorners(m, m * 0.866025f, 6)},
      {kOctagon, RotatedStar(m, m * 0.923880f, 8, kPi / 8.0f)},
      {kStar4, StarCorners(m, m * 0.38f, 4)},
      {kStar5, StarCorners(m, m * 0.42f, 5)},
      {kStar6, StarCorners(m, m * 0.55f, 6)},
      {kStar8, StarCorners(m, m * 0.58f, 8)},
      {kTrapezoid, {{-m, -m}, {m, -m}, {0.55f * m, m}, {-0.55f * m, m}}},
      {kParallelogram, {{-m, -m}, {0.5f * m, -m}, {m, m}, {-0.5f * m, m}}},
  };
  const std::vector<Vec2> grid = Grid(17, 1.3f * m);
  std::vector<ShapeSample> samples;
  for (const Outline& outline : outlines) {
    // The samples of one outline stay together, 17 * 17 = 289 in a row, so i / grid.size() below
    // recovers the outline.
    for (const Vec2 p : grid) samples.push_back({outline.shape, p, {m, m}, kKeepRatio});
  }
  const std::vector<float> values = EvaluateShapes(samples);
  ASSERT_EQ(values.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(values[i], PolygonDistance(samples[i].p, outlines[i / grid.size()].corners), kShapeTolerance)
        << Describe(samples[i]);
  }
}

TEST_F(ShapeLibraryTest, AllShapesMatchFloatReference) {
  std::vector<ShapeSample> samples;
  // Starts one below the list and ends one past it, so the fallback for unknown indices is
  // compared as well as all the real shapes.
  for (int shape = -1; shape <= kShapeCount; ++shape) {
    for (const int fit : {kKeepRatio, kStretch}) {
      const auto grid = ShapeGrid(shape, fit);
      samples.insert(samples.end(), grid.begin(), grid.end());
    }
  }
  const std::vector<float> values = EvaluateShapes(samples);
  ASSERT_EQ(values.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const ShapeSample& s = samples[i];
    // The reference takes the half size before the shape, unlike the field order of ShapeSample.
    EXPECT_NEAR(values[i], preluderef::SdShape(s.p, s.h, s.shape, s.fit), kShapeTolerance) << Describe(s);
  }
}

}  // namespace
}  // namespace vmtest
