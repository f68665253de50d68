// The composite program's crop mask and compositing: the rectangular fast path, the shape path,
// invert, the outside colour, the blur areas and the "Progressive" and "Glow" placement.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/composite_reference.h"
#include "tests/support/composite_rig.h"

namespace vmtest {
namespace {

using ref::Vec2;

// The frame is twice as wide as it is high, so a mix-up of the two axes in edges, feathers or
// reads changes the picture instead of cancelling out.
constexpr int kW = 32;
constexpr int kH = 16;
constexpr float kPi = 3.1415927f;
// These two numbers are written to u.blurType and are also what ReferenceComposite branches on.
// The comparison holds only while the program uses the same numbering.
constexpr int kProgressive = 9;
constexpr int kGlow = 10;

const Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Premultiplied colours that tell the input and the pre-blurred picture apart.
const Rgba kSrc{0.2f, 0.3f, 0.4f, 0.5f};
// Each channel differs from its counterpart in kSrc, so a single channel is enough to tell which
// of the two pictures a pixel shows.
const Rgba kBlurred{0.5f, 0.2f, 0.6f, 0.9f};

// Positions are in pixels with centres on halves: column 10 is sampled at 10.5. An edge at 10
// therefore lies between two columns, while an edge at 10.5 runs right through one.
Vec2 PixelCentre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

Rgba Scale(Rgba c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
Rgba Add(Rgba a, Rgba b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// Both weights are applied separately, so t = 0 gives back a and t = 1 gives back b without
// rounding. The exact comparisons far from an edge rely on that.
Rgba Blend(Rgba a, Rgba b, float t) { return Add(Scale(a, 1.0f - t), Scale(b, t)); }

// Coverage of one crop side; lower sides keep x >= e, upper sides x < e.
float Side(float x, float e, float w, bool lower) {
  // A width of 0 needs the step, because smoothstep is undefined when its two limits coincide.
  // Otherwise the ramp reaches half its width to either side of e: for e = 10.5 and w = 4 it runs
  // from 8.5 to 12.5.
  const float c = w <= 0.0f ? ref::Step(e, x) : ref::Smoothstep(e - 0.5f * w, e + 0.5f * w, x);
  // The upper side is the complement of the same ramp. With hard edges, a crop ending at 20 and
  // one starting at 20 thus share no pixel and leave no gap.
  return lower ? c : 1.0f - c;
}

// The result of either mask path for one pixel. ReferenceComposite blends by the coverage and uses
// the distance for the progressive fade.
struct Mask {
  // Coverage from 0 to 1, where 1 shows the inside colour.
  float m = 0.0f;
  // Signed distance to the crop's edge in pixels, positive outside and negative inside.
  float dOut = 0.0f;
};

// The comparison with 1e-5 is strict, so a rotation of exactly 1e-5 already takes the shape path.
// The cases below use that to reach the shape path with a box that is practically unturned.
bool TakesFastPath(const CompositeUniforms& u) {
  return u.shape == 0 && std::abs(u.rot) < 1e-5f && u.round <= 0.0f;
}

Mask FastMask(const CompositeUniforms& u, Vec2 px) {
  // Edges and feathers share one order: left, right, bottom, top. Rows count upwards, so the
  // bottom edge is the lower y value.
  const auto& e = u.edges;
  const auto& f = u.feather;
  // Multiplying the sides makes feathers combine at a corner: a pixel halfway through both the
  // left and the bottom feather gets 0.5 * 0.5 = 0.25.
  const float m = Side(px.x, e[0], f[0], true) * Side(px.x, e[1], f[1], false) *
                  Side(px.y, e[2], f[2], true) * Side(px.y, e[3], f[3], false);
  // The largest of the four side distances is negative only when the pixel is inside all of them.
  // Beyond a corner it is the larger axis distance: 3 pixels right and 4 up gives 4, not the
  // diagonal 5.
  const float dOut = std::max(std::max(e[0] - px.x, px.x - e[1]), std::max(e[2] - px.y, px.y - e[3]));
  return {m, dOut};
}

// The shape path: a rectangle with rounded corners for shape 0, the shape library otherwise.
float ShapeDistance(const CompositeUniforms& u, Vec2 px) {
  const auto& e = u.edges;
  const Vec2 ctr{(e[0] + e[1]) * 0.5f, (e[2] + e[3]) * 0.5f};
  // The half size never drops below 0.5, so coinciding edges still leave a box one pixel wide. The
  // fast path has no such minimum and covers nothing in that case.
  const Vec2 h{std::max((e[1] - e[0]) * 0.5f, 0.5f), std::max((e[3] - e[2]) * 0.5f, 0.5f)};
  // Turning the pixel back by the angle about the crop's centre has the same effect as turning the
  // shape forward. A rotation keeps lengths, so the distance stays in pixels.
  const Vec2 p = ref::Rot2(px - ctr, -u.rot);
  // Shapes other than 0 leave here, so u.round has no influence on them.
  if (u.shape != 0) return ref::SdShape(p, h, u.shape, u.fit);
  // The box shrinks by the radius and the distance is lowered by it again, which turns the corners
  // into arcs. With half size 10 x 5 and radius 6 the inner box is 4 x 0, so the result still
  // reaches 10 sideways but 6 up and down, one pixel beyond the crop.
  const Vec2 inner{std::max(h.x - u.round, 0.0f), std::max(h.y - u.round, 0.0f)};
  return ref::SdBox(p, inner) - u.round;
}

Mask ShapeMask(const CompositeUniforms& u, Vec2 px) {
  const float d = ShapeDistance(u, px);
  // Without snap the edge is at least one pixel soft, so a feather of 0.3 acts as 1. With snap at
  // 1 the feather is used as given, and 0 means a hard edge. The four side feathers are not read
  // on this path.
  const float fe = std::max(u.shapeFeather, u.snap == 1 ? 0.0f : 1.0f);
  // Step gives 1 from d = 0 upwards, so a pixel centre exactly on a hard edge counts as outside.
  // The soft edge gives 0.5 at that same place.
  const float m = fe <= 0.0f ? 1.0f - ref::Step(0.0f, d) : 1.0f - ref::Smoothstep(-0.5f * fe, 0.5f * fe, d);
  return {m, d};
}

Mask ReferenceMask(const CompositeUniforms& u, Vec2 px) {
  Mask mask = TakesFastPath(u) ? FastMask(u, px) : ShapeMask(u, px);
  // The distance has to change sign together with the coverage. Otherwise it would be negative on
  // the new outside, and the progressive fade would stay at 0 there.
  if (u.inv == 1) mask = {1.0f - mask.m, -mask.dOut};
  return mask;
}

// The final colour for a solid input src and a solid pre-blurred picture bl, with the look neutral.
Rgba ReferenceComposite(const CompositeUniforms& u, const Mask& mask, Rgba src, Rgba blurred) {
  // Without a treated picture the input takes its place, so treatments that merely replace the
  // colour then leave it unchanged.
  const Rgba bl = u.hasBlur == 1 ? blurred : src;
  // blurArea selects the treated sides: 0 neither, 1 outside, 2 inside, 3 both.
  const bool bIn = u.blurArea == 2 || u.blurArea == 3;
  const bool bOut = u.blurArea == 1 || u.blurArea == 3;
  // Screening lightens and never darkens, and the clamp keeps the result at 1 or below for inputs
  // up to 1. For kSrc's red 0.2, kBlurred's red 0.5 and glow 1.5 it gives 1 - 0.8 * 0.25 = 0.8.
  auto screen = [&](float s, float b) { return 1.0f - (1.0f - s) * (1.0f - ref::Clamp01(b * u.glow)); };
  // Alpha takes the larger of the two values and is not clamped: with kBlurred's 0.9 and glow 1.5
  // it is 1.35.
  const Rgba glw{screen(src.r, bl.r), screen(src.g, bl.g), screen(src.b, bl.b),
                 std::max(src.a, bl.a * u.glow)};

  Rgba inC = src;
  // "Progressive" has no fade inside the crop; it shows the treated colour at full strength there,
  // like the other non-glow types.
  if (bIn) inC = u.blurType == kGlow ? glw : bl;
  Rgba outKeep = src;
  if (bOut && u.blurType == kProgressive) {
    // The fade starts at the edge with weight 0 and reaches 1 at prog pixels: with prog 5, a pixel
    // 2.5 out is half treated. The minimum of 1 keeps the ramp from having zero width when prog is
    // 0.
    outKeep = Blend(src, bl, ref::Smoothstep(0.0f, std::max(u.prog, 1.0f), mask.dOut));
  } else if (bOut) {
    outKeep = u.blurType == kGlow ? glw : bl;
  }

  // When the outside is cut out, the kept colour is dropped, so the treatment cannot be seen there
  // whatever blurArea says. The fill is premultiplied by its own alpha.
  Rgba outC{u.fill[0] * u.fillA, u.fill[1] * u.fillA, u.fill[2] * u.fillA, u.fillA};
  if (u.outside == 1) {
    // The tint follows the kept pixel's alpha so that the result stays premultiplied: red 0.2 with
    // alpha 0.5, tinted half way to fill red 1, gives mix(0.2, 0.5, 0.5) = 0.35.
    outC = {ref::Mix(outKeep.r, u.fill[0] * outKeep.a, u.fillA),
            ref::Mix(outKeep.g, u.fill[1] * outKeep.a, u.fillA),
            ref::Mix(outKeep.b, u.fill[2] * outKeep.a, u.fillA), outKeep.a};
  }
  return Blend(outC, inC, mask.m);
}

// Draws the frame over solid textures and checks every pixel against the reference.
void ExpectMatchesReference(const Image& image, const CompositeUniforms& u, Rgba src, Rgba blurred,
                            float tolerance) {
  // The image must have been drawn with these same uniforms and colours, since the reference is
  // computed from them alone. No pixel is left out here, so hard edges have to agree too.
  ExpectImageNear(
      image,
      [&](int x, int y) -> std::optional<Rgba> {
        return ReferenceComposite(u, ReferenceMask(u, PixelCentre(x, y)), src, blurred);
      },
      tolerance);
}

class CompositeMaskTest : public CompositeTest {
 protected:
  // A frame whose output alpha is the mask: opaque white input, outside cut to transparent black.
  Image DrawMask(const CompositeUniforms& u, int width = kW, int height = kH) {
    const OwnedTexture input = SolidTexture(width, height, kWhite);
    // One texture serves as both input and treated picture. The alpha equals the mask only while u
    // keeps the outside cut out and the fill transparent.
    return rig().Draw(width, height, u, input.id(), input.id());
  }

  Image DrawSolid(const CompositeUniforms& u, Rgba src, Rgba blurred) {
    const OwnedTexture input = SolidTexture(kW, kH, src);
    // The treated picture has half the frame's size in each direction. As it is a solid colour,
    // the expected value does not depend on where it is read.
    const OwnedTexture pre = SolidTexture(kW / 2, kH / 2, blurred);
    return rig().Draw(kW, kH, u, input.id(), pre.id());
  }

  static CompositeUniforms Frame() { return DefaultCompositeUniforms(kW, kH); }
};

TEST_F(CompositeMaskTest, DefaultFrameShowsTheInputUnchanged) {
  const auto checker = [](int x, int y) {
    return Rgba{static_cast<float>(x) / kW, static_cast<float>(y) / kH, 0.25f, ((x + y) % 2) ? 1.0f : 0.5f};
  };
  // The tolerance below is 0, so the values must come through bit for bit. Pixel (30, 0) has red
  // 0.9375 but alpha 0.5, so limiting colour to alpha would show up as well.
  const OwnedTexture input = PatternTexture(kW, kH, checker);
  const Image image = rig().Draw(kW, kH, Frame(), input.id(), input.id());
  ExpectImageNear(
      image, [&](int x, int y) -> std::optional<Rgba> { return checker(x, y); }, 0.0f);
}

struct FastPathCase {
  std::string name;
  std::array<float, 4> edges;
  std::array<float, 4> feather;
};

TEST_F(CompositeMaskTest, FastPathCoverageIsTheProductOfTheFourSides) {
  // In "overlapping feathers" the left ramp runs from 7.75 to 16.75 and the right one from 16.25
  // to 23.25. Column 16, sampled at 16.5, lies in both, so its coverage comes from a product in
  // which neither factor is 1.
  const std::vector<FastPathCase> cases = {
      {"integer edges", {10, 20, 5, 12}, {0, 0, 0, 0}},
      {"edges on pixel centres", {10.5f, 20.5f, 4.5f, 11.5f}, {0, 0, 0, 0}},
      {"left feather", {10.5f, 20, 5, 12}, {4, 0, 0, 0}},
      {"right feather", {10, 20.5f, 5, 12}, {0, 3, 0, 0}},
      {"bottom and top feathers", {10, 20, 5.5f, 12.5f}, {0, 0, 2, 5}},
      {"overlapping feathers", {12.25f, 19.75f, 3.3f, 12.9f}, {9, 7, 6, 8}},
      {"crop beyond the frame", {-5, 40, -1, 100}, {0, 0, 0, 0}},
  };
  for (const FastPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = c.edges;
    u.feather = c.feather;
    ExpectMatchesReference(DrawMask(u), u, kWhite, kWhite, 1e-5f);
  }
}

// The expected pixels are spelled out as ranges, so this check does not depend on the reference
// functions.
struct WholePixelCase {
  std::string name;
  std::array<float, 4> edges;
  int x0, x1, y0, y1;  // the pixels [x0, x1) x [y0, y1) are inside
};

TEST_F(CompositeMaskTest, FastPathWithoutFeatherCoversWholePixels) {
  // With zero width a pixel would need x >= 16 and x < 16 at once, so the frame stays empty.
  const std::vector<WholePixelCase> cases = {
      {"integer edges", {10, 20, 5, 12}, 10, 20, 5, 12},
      // A lower edge keeps a centre that lies on it, an upper edge drops it.
      {"edges on pixel centres", {10.5f, 20.5f, 4.5f, 11.5f}, 10, 20, 4, 11},
      {"zero width", {16, 16, 5, 12}, 0, 0, 0, 0},
      {"zero height", {10, 20, 8, 8}, 0, 0, 0, 0},
  };
  for (const WholePixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = c.edges;
    const Image image = DrawMask(u);
    ExpectImageNear(
        image,
        [&](int x, int y) -> std::optional<Rgba> {
          const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          return inside ? kWhite : Rgba{};
        },
        0.0f);
  }
}

TEST_F(CompositeMaskTest, FeatherIsCentredOnTheEdge) {
  struct Column {
    int x;
    float coverage;
  };
  // Left edge on column 10's centre, feather 4: 0 at 8.5, 0.5 at 10.5, 1 at 12.5.
  const std::vector<Column> columns = {{7, 0.0f},  {8, 0.0f},      {9, 0.15625f},
                                       {10, 0.5f}, {11, 0.84375f}, {12, 1.0f}};
  CompositeUniforms u = Frame();
  // The other three edges lie on the frame's border and have no feather, so they contribute a
  // factor of 1 on the row that is read.
  u.edges = {10.5f, 32, 0, 16};
  u.feather = {4, 0, 0, 0};
  const Image image = DrawMask(u);
  for (const Column& c : columns) EXPECT_NEAR(image.At(c.x, 8).a, c.coverage, 1e-6) << "column " << c.x;
}

// One named change to a common set of uniforms. Each test calls set after its own assignments, so
// a case may override them.
struct ShapeCase {
  std::string name;
  std::function<void(CompositeUniforms&)> set;
};

TEST_F(CompositeMaskTest, ShapePathMatchesTheSignedDistance) {
  const std::vector<ShapeCase> cases = {
      {"tiny rotation, hard edge, side feathers ignored",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 1e-5f);
         u.feather = {6, 6, 6, 6};
       }},
      {"negative tiny rotation", [](CompositeUniforms& u) { veilmark::SetShapeRotation(u, -2e-5f); }},
      {"soft edge without pixel exact",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 1e-5f);
         u.snap = 0;
       }},
      {"shape feather",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 1e-5f);
         u.shapeFeather = 5.0f;
       }},
      {"shape feather below a pixel without pixel exact",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 1e-5f);
         u.snap = 0;
         u.shapeFeather = 0.3f;
       }},
      {"rotation by 30 degrees",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 30.0f * kPi / 180.0f);
         u.snap = 0;
       }},
      {"rotation by -120 degrees",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, -120.0f * kPi / 180.0f);
         u.shapeFeather = 3.0f;
       }},
      {"rounded corners",
       [](CompositeUniforms& u) {
         u.round = 3.0f;
         u.snap = 0;
       }},
      {"rounding above the half size",
       [](CompositeUniforms& u) {
         u.round = 6.0f;
         u.snap = 0;
       }},
      {"circle keeping its ratio",
       [](CompositeUniforms& u) {
         u.shape = 2;
         u.fit = 0;
         u.snap = 0;
       }},
      {"circle stretched to the box",
       [](CompositeUniforms& u) {
         u.shape = 2;
         u.fit = 1;
         u.snap = 0;
       }},
      {"star 5 turned",
       [](CompositeUniforms& u) {
         u.shape = 10;
         veilmark::SetShapeRotation(u, 0.3f);
         u.snap = 0;
       }},
      {"heart stretched, shape feather",
       [](CompositeUniforms& u) {
         u.shape = 13;
         u.shapeFeather = 2.0f;
       }},
      {"ring keeping its ratio",
       [](CompositeUniforms& u) {
         u.shape = 15;
         u.fit = 0;
         u.snap = 0;
       }},
      {"inverted soft edge",
       [](CompositeUniforms& u) {
         u.round = 2.0f;
         u.shapeFeather = 4.0f;
         u.inv = 1;
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    // The box is 20 x 10 around (16, 8) with edges between pixels. An unturned straight edge
    // leaves the nearest centres at d = -0.5 and 0.5, the two ends of a one-pixel soft edge; the
    // turned and curved cases are the ones that show values in between.
    u.edges = {6.0f, 26.0f, 3.0f, 13.0f};
    c.set(u);
    const Image image = DrawMask(u);
    // Hard edges are only compared away from the edge, where float rounding cannot flip them.
    ExpectImageNear(
        image,
        [&](int x, int y) -> std::optional<Rgba> {
          const Vec2 px = PixelCentre(x, y);
          if (std::abs(ShapeDistance(u, px)) < 1e-3f) return std::nullopt;
          return Scale(kWhite, ReferenceMask(u, px).m);
        },
        2e-4f);
  }
}

struct ShapeEdgeCase {
  std::string name;
  int snap;
  float shapeFeather;
  std::vector<std::pair<int, float>> columns;  // column on row 15, expected coverage
};

TEST_F(CompositeMaskTest, ShapeEdgeThroughPixelCentres) {
  // A square whose left and right edges pass through the centres of columns 10 and 20: d = 0 there.
  const std::vector<ShapeEdgeCase> cases = {
      {"pixel exact: hard edge, d = 0 is outside", 1, 0.0f, {{9, 0}, {10, 0}, {11, 1}, {19, 1}, {20, 0}}},
      {"without pixel exact: soft over one pixel",
       0,
       0.0f,
       {{9, 0}, {10, 0.5f}, {11, 1}, {20, 0.5f}, {21, 0}}},
      {"shape feather 4", 1, 4.0f, {{8, 0}, {9, 0.15625f}, {10, 0.5f}, {11, 0.84375f}, {12, 1}}},
  };
  for (const ShapeEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = DefaultCompositeUniforms(kW, kW);
    // Row 15 is sampled at 15.5, the box's middle, so the nearest edge is the left or the right
    // one. Column 9 is then 1 pixel outside, and a feather of 4 gives 1 - smoothstep(-2, 2, 1) =
    // 0.15625.
    u.edges = {10.5f, 20.5f, 10.5f, 20.5f};
    u.shape = 1;  // "Square", exact on a square box
    u.fit = 0;
    u.snap = c.snap;
    u.shapeFeather = c.shapeFeather;
    const Image image = DrawMask(u, kW, kW);
    for (const auto& [x, coverage] : c.columns)
      EXPECT_NEAR(image.At(x, 15).a, coverage, 1e-6) << "column " << x;
  }
}

TEST_F(CompositeMaskTest, RotationTurnsTheShapeCounterClockwise) {
  CompositeUniforms u = DefaultCompositeUniforms(kW, kW);
  u.edges = {6, 26, 13, 19};  // 20 x 6 around (16, 16)
  veilmark::SetShapeRotation(u, 30.0f * kPi / 180.0f);
  const Image image = DrawMask(u, kW, kW);
  // The pixel is (6.5, 3.5) from the centre and about (7.4, -0.2) after turning back by 30
  // degrees, inside the half size 10 x 3. Its mirror (6.5, -3.5) becomes about (3.9, -6.3) and
  // falls outside.
  EXPECT_EQ(image.At(22, 19).a, 1.0f) << "up and right of the centre, along the turned long side";
  EXPECT_EQ(image.At(22, 12).a, 0.0f) << "the mirror point below lies outside";
  // These two pixels are the first pair reflected through the centre. The box is symmetric about
  // that point, so the results must repeat.
  EXPECT_EQ(image.At(9, 12).a, 1.0f);
  EXPECT_EQ(image.At(9, 19).a, 0.0f);
}

TEST_F(CompositeMaskTest, ZeroWidthEdgesKeepAHalfPixelBoxOnTheShapePath) {
  CompositeUniforms u = DefaultCompositeUniforms(kW, kW);
  u.edges = {16.5f, 16.5f, 8.5f, 8.5f};
  // The small angle selects the shape path. On the fast path these edges would cover no pixel at
  // all.
  veilmark::SetShapeRotation(u, 1e-4f);
  u.snap = 0;  // soft edge of one pixel: the centre pixel is fully inside only if the box is 1 x 1
  const Image image = DrawMask(u, kW, kW);
  // The centre has d = -0.5 and gets full coverage, while direct neighbours have d = 0.5 and get
  // none. A box shrunk to a point would give d = 0 here and coverage 0.5.
  EXPECT_NEAR(image.At(16, 8).a, 1.0f, 1e-3);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{15, 8}, {17, 8}, {16, 7}, {16, 9}, {17, 9}}) {
    EXPECT_NEAR(image.At(x, y).a, 0.0f, 1e-3) << x << ", " << y;
  }
}

TEST_F(CompositeMaskTest, InvertSwapsInsideAndOutside) {
  const std::vector<ShapeCase> cases = {
      {"fast path", [](CompositeUniforms&) {}},
      {"fast path with feathers",
       [](CompositeUniforms& u) {
         u.feather = {3, 2, 4, 1};
       }},
      {"shape path",
       [](CompositeUniforms& u) {
         veilmark::SetShapeRotation(u, 0.4f);
         u.snap = 0;
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = {8, 24, 4, 12};
    c.set(u);
    // The expected values come from the program's own uninverted drawing, so this checks that the
    // two masks add up to 1 without using the reference.
    const Image plain = DrawMask(u);
    u.inv = 1;
    const Image inverted = DrawMask(u);
    ExpectImageNear(
        inverted, [&](int x, int y) -> std::optional<Rgba> { return Scale(kWhite, 1.0f - plain.At(x, y).a); },
        1e-6f);
    EXPECT_EQ(inverted.At(16, 8).a, 0.0f) << "the crop's own inside is cut out";
    EXPECT_EQ(inverted.At(1, 1).a, 1.0f);
  }
}

struct OutsideCase {
  std::string name;
  int outside;
  std::array<float, 3> fill;
  float fillA;
  Rgba outsidePixel;
};

TEST_F(CompositeMaskTest, OutsideIsCutOutOrKept) {
  const std::vector<OutsideCase> cases = {
      {"cut out, no fill: transparent black", 0, {1.0f, 0.5f, 0.25f}, 0.0f, {0, 0, 0, 0}},
      {"cut out to the fill", 0, {1.0f, 0.5f, 0.25f}, 0.6f, {0.6f, 0.3f, 0.15f, 0.6f}},
      {"kept", 1, {1.0f, 0.5f, 0.25f}, 0.0f, kSrc},
      {"kept, fully tinted: fill times the outside alpha",
       1,
       {1.0f, 0.5f, 0.25f},
       1.0f,
       {0.5f, 0.25f, 0.125f, 0.5f}},
      {"kept, half tinted, alpha unchanged", 1, {1.0f, 0.5f, 0.25f}, 0.5f, {0.35f, 0.275f, 0.2625f, 0.5f}},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = {8, 24, 4, 12};
    // The left feather runs from 6 to 10, which leaves column 2 fully outside and column 16 fully
    // inside, with column 7 on the ramp. One drawing thus shows both colours and their blend.
    u.feather = {4, 0, 0, 0};
    u.outside = c.outside;
    u.fill = c.fill;
    u.fillA = c.fillA;
    const Image image = DrawSolid(u, kSrc, kBlurred);
    const auto expectPixel = [&](int x, Rgba want) {
      const Rgba got = image.At(x, 8);
      EXPECT_NEAR(got.r, want.r, 1e-6) << "column " << x;
      EXPECT_NEAR(got.g, want.g, 1e-6) << "column " << x;
      EXPECT_NEAR(got.b, want.b, 1e-6) << "column " << x;
      EXPECT_NEAR(got.a, want.a, 1e-6) << "column " << x;
    };
    expectPixel(2, c.outsidePixel);
    expectPixel(16, kSrc);
    // At 7.5 the ramp position is 1.5 / 4 = 0.375, and 3 * 0.375^2 - 2 * 0.375^3 = 0.31640625.
    expectPixel(7, Blend(c.outsidePixel, kSrc, 0.31640625f));  // 7.5 in the feather from 6 to 10
    ExpectMatchesReference(image, u, kSrc, kBlurred, 1e-6f);
  }
}

struct AreaCase {
  std::string name;
  int area;
  int hasBlur;
  Rgba inside;
  Rgba outside;
};

TEST_F(CompositeMaskTest, BlurAreaChoosesTheTreatedSides) {
  const std::vector<AreaCase> cases = {
      {"nowhere", 0, 1, kSrc, kSrc},
      {"outside", 1, 1, kSrc, kBlurred},
      {"inside", 2, 1, kBlurred, kSrc},
      {"everywhere", 3, 1, kBlurred, kBlurred},
      {"everywhere, no treated picture", 3, 0, kSrc, kSrc},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = {8, 24, 4, 12};
    // Keeping the outside is necessary here, because a cut-out outside would hide whether it had
    // been treated.
    u.outside = 1;
    u.blurArea = c.area;
    u.hasBlur = c.hasBlur;
    const Image image = DrawSolid(u, kSrc, kBlurred);
    const Rgba in = image.At(16, 8);
    const Rgba out = image.At(2, 2);
    // Exact comparison works because both pixels lie well away from the unfeathered edge, where
    // the mask is 0 or 1.
    EXPECT_EQ(in.r, c.inside.r);
    EXPECT_EQ(in.a, c.inside.a);
    EXPECT_EQ(out.r, c.outside.r);
    EXPECT_EQ(out.a, c.outside.a);
  }
}

TEST_F(CompositeMaskTest, ProgressiveFadesInOutsideTheCrop) {
  const std::vector<ShapeCase> cases = {
      {"outside only", [](CompositeUniforms& u) { u.blurArea = 1; }},
      {"everywhere: plain treatment inside", [](CompositeUniforms& u) { u.blurArea = 3; }},
      {"falloff 0 reaches full strength at one pixel",
       [](CompositeUniforms& u) {
         u.blurArea = 1;
         u.prog = 0.0f;
       }},
      {"inverted: fades inwards from the box edge",
       [](CompositeUniforms& u) {
         // The inside of the box is now the outside of the mask. The box is 6 pixels high, so the
         // deepest centres lie 2.5 from an edge, and with prog 5 the fade gets no further than
         // half.
         u.blurArea = 3;
         u.inv = 1;
       }},
      {"shape path distance",
       [](CompositeUniforms& u) {
         u.blurArea = 1;
         u.round = 3.0f;
         u.snap = 0;
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Frame();
    u.edges = {10, 22, 5, 11};
    u.outside = 1;
    u.hasBlur = 1;
    u.blurType = kProgressive;
    u.prog = 5.0f;
    c.set(u);
    ExpectMatchesReference(DrawSolid(u, kSrc, kBlurred), u, kSrc, kBlurred, 1e-5f);
  }

  CompositeUniforms u = Frame();
  // The crop spans the full height, so on row 8 the right edge alone sets the distance. Column 22
  // is 0.5 out and gets smoothstep(0, 1, 0.5) = 0.5; column 23 is 1.5 out and gets full strength.
  u.edges = {10, 22, 0, 16};
  u.outside = 1;
  u.hasBlur = 1;
  u.blurType = kProgressive;
  u.blurArea = 1;
  u.prog = 0.0f;
  const Image image = DrawSolid(u, kSrc, kBlurred);
  EXPECT_NEAR(image.At(22, 8).r, ref::Mix(kSrc.r, kBlurred.r, 0.5f), 1e-6) << "half a pixel out";
  EXPECT_EQ(image.At(23, 8).r, kBlurred.r) << "one and a half pixels out";
}

TEST_F(CompositeMaskTest, GlowScreensTheScaledTreatmentOverTheInput) {
  // 1.5 scales the treated red and blue past 1, where they are clamped, and the treated alpha above
  // the input's; 0.4 leaves the input's alpha the larger.
  for (const float glow : {1.5f, 0.4f}) {
    // Area 0 is included to show that the glow leaves the input alone where no side is treated.
    for (int area = 0; area <= 3; ++area) {
      SCOPED_TRACE("glow " + std::to_string(glow) + ", area " + std::to_string(area));
      CompositeUniforms u = Frame();
      u.edges = {8, 24, 4, 12};
      u.outside = 1;
      u.hasBlur = 1;
      u.blurType = kGlow;
      u.blurArea = area;
      u.glow = glow;
      ExpectMatchesReference(DrawSolid(u, kSrc, kBlurred), u, kSrc, kBlurred, 1e-6f);
    }
  }
}

}  // namespace
}  // namespace vmtest
