// The composite program's treatments and look. Every case treats the whole frame ("Everywhere" over
// a crop of the whole frame), so each pixel shows the treatment's colour itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "effect/treatments.h"
#include "tests/support/composite_reference.h"
#include "tests/support/composite_rig.h"
#include "tests/support/prelude_eval.h"

namespace vmtest {
namespace {

using ref::Vec2;

constexpr int kN = 32;
constexpr float kNf = static_cast<float>(kN);
constexpr float kPi = 3.1415927f;
constexpr float kRampTolerance = 2e-4f;  // about 0.006 of a pixel in a ramp over 32 texels

// The treatment numbering, from the effect's table.
constexpr int kGaussian = veilmark::IdOf(veilmark::BlurType::kGaussian);
constexpr int kPixelate = veilmark::IdOf(veilmark::BlurType::kPixelate);
constexpr int kHexPixelate = veilmark::IdOf(veilmark::BlurType::kHexPixelate);
constexpr int kProgressive = veilmark::IdOf(veilmark::BlurType::kProgressive);
constexpr int kTiltShift = veilmark::IdOf(veilmark::BlurType::kTiltShift);
constexpr int kIrisFocus = veilmark::IdOf(veilmark::BlurType::kIrisFocus);
constexpr int kChromatic = veilmark::IdOf(veilmark::BlurType::kChromatic);
constexpr int kSoftFocus = veilmark::IdOf(veilmark::BlurType::kSoftFocus);
constexpr int kFlutedGlass = veilmark::IdOf(veilmark::BlurType::kFlutedGlass);
constexpr int kRippleGlass = veilmark::IdOf(veilmark::BlurType::kRippleGlass);
constexpr int kShowerGlass = veilmark::IdOf(veilmark::BlurType::kShowerGlass);
constexpr int kCrystallize = veilmark::IdOf(veilmark::BlurType::kCrystallize);
constexpr int kTiles = veilmark::IdOf(veilmark::BlurType::kTiles);
constexpr int kLightStreak = veilmark::IdOf(veilmark::BlurType::kLightStreak);
constexpr int kGhost = veilmark::IdOf(veilmark::BlurType::kGhost);
constexpr int kTrianglePixelate = veilmark::IdOf(veilmark::BlurType::kTrianglePixelate);

Vec2 PixelCentre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

// A NaN in any channel makes its comparison false, so a broken colour never counts as near.
bool Near(Rgba a, Rgba b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

bool Equal(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Texel (x, y) holds its own column and row, read with nearest filtering.
Rgba IndexColour(int x, int y) { return {static_cast<float>(x), static_cast<float>(y), 0.25f, 1.0f}; }

// The texel a nearest read at composition position p takes, on a texture as large as the frame.
Rgba IndexAt(Vec2 p) {
  // The floor picks the texel holding the position, and the limits act like clamping to the edge:
  // 4.5 gives 4, -0.5 gives 0 and 32.7 gives 31.
  const auto texel = [](float v) { return std::min(std::max(std::floor(v), 0.0f), kNf - 1.0f); };
  return {texel(p.x), texel(p.y), 0.25f, 1.0f};
}

// Red and green ramps read with linear filtering give back the position that was read.
Rgba RampColour(int x, int y) {
  // The value at each texel centre is that centre's position divided by 32. Linear filtering
  // between two centres then returns the read position itself, also in divided form.
  return {(static_cast<float>(x) + 0.5f) / kNf, (static_cast<float>(y) + 0.5f) / kNf, 1.0f, 1.0f};
}

Rgba RampAt(Vec2 p) {
  // Beyond the outermost texel centres a clamped linear read stays constant, so the ramp ends half
  // a texel from each border: a read at 0.2 gives 0.5 / 32, the same as a read at 0.5.
  const auto ramp = [](float v) { return std::min(std::max(v, 0.5f), kNf - 0.5f) / kNf; };
  return {ramp(p.x), ramp(p.y), 1.0f, 1.0f};
}

// The weights add up to 1, so a grey has its own level as luma, which the light streak cases use
// to set exact levels.
float Luma(Rgba c) { return c.r * 0.2126f + c.g * 0.7152f + c.b * 0.0722f; }

class CompositeTreatmentTest : public CompositeTest {
 protected:
  // Both flags are needed for the treatment to show: blurArea 3 selects both sides of the mask,
  // and hasBlur says that a treated picture exists. The default crop and the neutral look stay as
  // they are.
  static CompositeUniforms Treated(int type) {
    CompositeUniforms u = DefaultCompositeUniforms(kN, kN);
    u.hasBlur = 1;
    u.blurArea = 3;
    u.blurType = type;
    return u;
  }

  Image Draw(const CompositeUniforms& u, const OwnedTexture& input, const OwnedTexture& blurred) {
    return rig().Draw(kN, kN, u, input.id(), blurred.id());
  }

  // Stored as whole texel numbers, these colours are meant for reads that take a single texel; a
  // blend of neighbours would give a number that names no texel. The ramp texture is the one for
  // reads between texels.
  static OwnedTexture IndexTexture() { return PatternTexture(kN, kN, IndexColour); }
  static OwnedTexture RampTexture() { return PatternTexture(kN, kN, RampColour, GL_LINEAR); }
};

// ---- Cell treatments: they read the input at positions of a cell pattern.

TEST_F(CompositeTreatmentTest, PixelateReadsTheCentreOfTheSquareCell) {
  struct Case {
    float pixel;
    float cell;
  };
  // Sizes below 1, including negative ones, act as a cell of one pixel. With a cell of 5, column 7
  // is sampled at 7.5, lies in cell 1 and reads at 1.5 * 5 = 7.5; columns 30 and 31 aim at 32.5
  // and are held at texel 31.
  const std::vector<Case> cases = {{3, 3}, {5, 5}, {1, 1}, {0.5f, 1}, {-4, 1}};
  const OwnedTexture input = IndexTexture();
  // The treated picture has alpha 9, which the input does not contain, so a read from the wrong
  // texture cannot pass.
  const OwnedTexture blurred = SolidTexture(kN, kN, {9, 9, 9, 9});
  for (const Case& c : cases) {
    SCOPED_TRACE("uPixel " + std::to_string(c.pixel));
    CompositeUniforms u = Treated(kPixelate);
    u.pixel = c.pixel;
    ExpectImageNear(
        Draw(u, input, blurred),
        [&](int x, int y) -> std::optional<Rgba> {
          const Vec2 px = PixelCentre(x, y);
          const Vec2 cc{(std::floor(px.x / c.cell) + 0.5f) * c.cell,
                        (std::floor(px.y / c.cell) + 0.5f) * c.cell};
          return IndexAt(cc);
        },
        0.0f);
  }
}

// The hexagon centre: the nearer of two rectangular lattices, the shifted one on a tie.
Vec2 HexCentre(Vec2 px, float cell, float* margin) {
  // Each lattice repeats every cell in x and every sqrt(3) * cell in y. The first has its centres
  // at the middle of each such rectangle, the second at the corners, and together they form a
  // regular hexagonal grid.
  const Vec2 r{cell, 1.7320508f * cell};
  const Vec2 hh = r * 0.5f;
  // Taking the remainder and subtracting half a period gives the offset from the nearest centre of
  // that lattice. Subtracting the offset from px therefore lands on the centre itself.
  const Vec2 a = Vec2{ref::Mod(px.x, r.x), ref::Mod(px.y, r.y)} - hh;
  const Vec2 b = Vec2{ref::Mod(px.x - hh.x, r.x), ref::Mod(px.y - hh.y, r.y)} - hh;
  *margin = std::abs(ref::Dot(a, a) - ref::Dot(b, b));
  // The comparison is strict, so equal distances choose the second, shifted lattice. The margin
  // reported to the caller is the difference of the squared distances, not of the distances.
  return ref::Dot(a, a) < ref::Dot(b, b) ? px - a : px - b;
}

TEST_F(CompositeTreatmentTest, HexPixelateReadsTheNearestLatticeCentre) {
  const OwnedTexture input = RampTexture();
  // The size 0.25 is raised to a cell of 1, and the other sizes are used as they stand. Both the
  // drawing and HexCentre start from the same value.
  for (const float pixel : {4.0f, 2.5f, 7.0f, 0.25f}) {
    SCOPED_TRACE("uPixel " + std::to_string(pixel));
    CompositeUniforms u = Treated(kHexPixelate);
    u.pixel = pixel;
    ExpectImageNear(
        Draw(u, input, input),
        [&](int x, int y) -> std::optional<Rgba> {
          float margin = 0.0f;
          const Vec2 cc = HexCentre(PixelCentre(x, y), std::max(pixel, 1.0f), &margin);
          if (margin < 1e-3f) return std::nullopt;  // near a tie, rounding decides
          return RampAt(cc);
        },
        kRampTolerance);
  }
}

// Finds a cell size for which a quarter period and three quarters of it are exact in float, in
// both directions, so that a pixel can sit exactly between a centre of each lattice.
float CellWithExactQuarters() {
  // Clearing the two lowest bits leaves a significand of 22 bits. Three times such a value still
  // fits into 24 bits, so three quarters of it is exact; a plain quarter just changes the
  // exponent.
  const auto lowBitsClear = [](float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 3u) == 0u;
  };
  // The search steps through neighbouring floats, since the product with sqrt(3) rounds
  // differently for each. Both periods must pass the test, because the tie needs exact offsets in
  // x and in y.
  for (float cell = 3.0f; cell < 4.0f; cell = std::nextafter(cell, 4.0f)) {
    if (lowBitsClear(cell) && lowBitsClear(1.7320508f * cell)) return cell;
  }
  // A result of 0 means that no such cell was found, and the caller stops on it.
  return 0.0f;
}

TEST_F(CompositeTreatmentTest, HexPixelateTieGoesToTheShiftedLattice) {
  const float cell = CellWithExactQuarters();
  ASSERT_GT(cell, 0.0f);
  const float ry = 1.7320508f * cell;
  // A one-pixel frame: its centre is half of uRes, so uRes places the pixel anywhere.
  const OwnedTexture input = PatternTexture(2, 2, IndexColour);
  struct Case {
    std::string name;
    float px;  // the pixel's x; a tie at a quarter period
    Rgba expected;
  };
  const std::vector<Case> cases = {
      {"tie: the shifted lattice's centre (0, 0)", cell / 4.0f, IndexColour(0, 0)},
      {"nearer the shifted lattice", cell / 4.0f * 0.9f, IndexColour(0, 0)},
      {"nearer the first lattice: its centre is the frame's far corner", cell / 4.0f * 1.1f,
       IndexColour(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(kHexPixelate);
    u.pixel = cell;
    // The pixel lies at (c.px, ry / 4). For c.px = cell / 4 its offset from either lattice's
    // centre is a quarter period in both directions, so the two squared distances are the same
    // float. A factor of 0.9 or 1.1 in x breaks the tie one way or the other.
    u.res = {2.0f * c.px, ry / 2.0f};
    // The crop has to follow the changed resolution, or the mask could cut away the single pixel
    // under test.
    u.edges = {0, u.res[0], 0, u.res[1]};
    const Image image = rig().Draw(1, 1, u, input.id(), input.id());
    EXPECT_TRUE(Equal(image.At(0, 0), c.expected)) << image.At(0, 0).r << ", " << image.At(0, 0).g;
  }
}

// The hash jitter of the crystal seeds of cells lo..hi in both directions, taken from the GPU's
// own hash21: a C++ hash may land on the other side of a fract wrap.
class SeedJitter {
 public:
  // The cells form a square block with both limits included, so lo = -1 and hi = 17 gives a span
  // of 19 cells.
  SeedJitter(int lo, int hi) : lo_(lo), span_(hi - lo + 1) {
    std::vector<EvalInput> inputs;
    for (int y = lo; y <= hi; ++y) {
      for (int x = lo; x <= hi; ++x) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        // The second pair is the same cell shifted by 17.7 in both directions. Hashing it gives
        // the seed's y jitter, independent in appearance from the x jitter.
        inputs.push_back({{fx, fy, fx + 17.7f, fy + 17.7f}});
      }
    }
    // Results are taken in the order of the inputs, rows outside and columns inside. At depends on
    // that order for its index.
    for (const Rgba& r : EvaluateOnGpu(
             "vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(hash21(a.xy), hash21(a.zw), 0.0, 0.0); }",
             inputs)) {
      jitter_.push_back({r.r, r.g});
    }
  }

  // The cell must lie within lo..hi in both directions. A column past hi would land on an entry of
  // the next row, so the range given to the constructor must also include the neighbours of each
  // cell the pixels touch.
  Vec2 At(Vec2 cid) const {
    const int x = static_cast<int>(cid.x) - lo_;
    const int y = static_cast<int>(cid.y) - lo_;
    return jitter_.at(static_cast<size_t>(y * span_ + x));
  }

 private:
  int lo_;
  int span_;
  std::vector<Vec2> jitter_;
};

// The nearest crystal seed to px; margin is how much nearer it is than the runner-up.
Vec2 NearestSeed(Vec2 px, float cell, const SeedJitter& jitter, float* margin) {
  const Vec2 g{std::floor(px.x / cell), std::floor(px.y / cell)};
  // The running minimum starts far above any squared distance in the frame, so the first seed
  // always replaces the starting values.
  Vec2 best = px;
  float bd = 1e20f;
  float second = 1e20f;
  // Seeds stay within their own cells, so the search looks at the pixel's cell and the eight
  // around it. Rows are the outer loop, which fixes the scan order that decides ties.
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      const Vec2 cid = g + Vec2{static_cast<float>(x), static_cast<float>(y)};
      // A jitter of 0 puts the seed at 0.15 of its cell and a jitter of 1 at 0.85, which keeps
      // seeds of neighbouring cells apart.
      const Vec2 sp = (cid + Vec2{0.15f, 0.15f} + jitter.At(cid) * 0.7f) * cell;
      const float d = ref::Dot(sp - px, sp - px);
      // With the strict comparison the first of two equally near seeds stays. The former best
      // becomes the runner-up, as it may still be nearer than the seeds recorded before it.
      if (d < bd) {
        second = bd;
        bd = d;
        best = sp;
      } else {
        second = std::min(second, d);
      }
    }
  }
  *margin = second - bd;
  return best;
}

TEST_F(CompositeTreatmentTest, CrystallizeReadsTheNearestSeed) {
  const OwnedTexture input = RampTexture();
  // The smallest cell used is 2, which gives cells 0 to 15 over 32 pixels and neighbours from -1
  // to 16. The range up to 17 covers them with one to spare.
  const SeedJitter jitter(-1, kN / 2 + 1);
  for (const float cell : {8.0f, 5.5f, 1.0f}) {
    SCOPED_TRACE("uCell " + std::to_string(cell));
    CompositeUniforms u = Treated(kCrystallize);
    u.cell = cell;
    ExpectImageNear(
        Draw(u, input, input),
        [&](int x, int y) -> std::optional<Rgba> {
          float margin = 0.0f;
          const Vec2 seed = NearestSeed(PixelCentre(x, y), std::max(cell, 2.0f), jitter, &margin);
          // Near the border between two crystals, rounding could choose either seed, so pixels
          // whose squared distances differ by less than 0.05 are left out. The tie itself has its
          // own test below.
          if (margin < 0.05f) return std::nullopt;
          return RampAt(seed);
        },
        kRampTolerance);
  }
}

TEST_F(CompositeTreatmentTest, CrystallizeTieGoesToTheFirstSeedInScanOrder) {
  constexpr float kCell = 8.0f;
  constexpr int kCells = 6;
  // The seeds as the GPU computes them, so that a tie found here is a tie there too.
  std::vector<EvalInput> inputs;
  // Rows are the outer loop here, and seed() computes its index in the same order.
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x)
      inputs.push_back({{static_cast<float>(x), static_cast<float>(y), kCell, 0.0f}});
  }
  const std::vector<Rgba> seeds = EvaluateOnGpu(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c) {"
      "  vec2 cid = a.xy;"
      "  return vec4((cid + 0.15 + 0.7 * vec2(hash21(cid), hash21(cid + 17.7))) * a.z, 0.0, 0.0);"
      "}",
      inputs);
  ASSERT_EQ(seeds.size(), inputs.size());
  const auto seed = [&](int x, int y) {
    const Rgba& s = seeds[static_cast<size_t>(y * kCells + x)];
    return Vec2{s.r, s.g};
  };

  // A point exactly half way between the seeds of two neighbouring cells, with no other seed as
  // near, mirrors the two seeds exactly: both squared distances are then the same float.
  struct Tie {
    Vec2 px;
    Vec2 first;  // in scan order: rows from the bottom, within a row from the left
    Vec2 second;
  };
  std::optional<Tie> tie;
  // Staying one cell away from the grid's rim keeps x + dx and y + dy inside the computed seeds
  // for all four directions.
  for (int y = 1; y < kCells - 1 && !tie; ++y) {
    for (int x = 1; x < kCells - 1 && !tie; ++x) {
      // Each of these neighbours comes later in the scan than (x, y): it is either to the right in
      // the same row or in the row above, even with dx = -1.
      for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
        const Vec2 a = seed(x, y);
        const Vec2 b = seed(x + dx, y + dy);
        const Vec2 mid = (a + b) * 0.5f;
        const Vec2 va = a - mid;
        const Vec2 vb = b - mid;
        // The program starts its search from the cell that holds the pixel, which need not be
        // either seed's own cell. The block of nine is therefore placed around the midpoint.
        const int gx = static_cast<int>(std::floor(mid.x / kCell));
        const int gy = static_cast<int>(std::floor(mid.y / kCell));
        // The midpoint is rounded, so it can lie slightly nearer to one seed. Only a pair whose
        // offsets are exact opposites gives equal squared distances.
        const bool mirrored = va.x == -vb.x && va.y == -vb.y;
        // Both seeds must be within the nine cells the program looks at, and all nine must have
        // been computed. Otherwise the tie would not occur in the program or could not be checked
        // here.
        const bool scanned = gx >= 1 && gy >= 1 && gx < kCells - 1 && gy < kCells - 1 &&
                             std::abs(x - gx) <= 1 && std::abs(x + dx - gx) <= 1 && std::abs(y - gy) <= 1 &&
                             std::abs(y + dy - gy) <= 1;
        if (!mirrored || !scanned) continue;
        bool nearest = true;
        for (int sy = gy - 1; sy <= gy + 1; ++sy) {
          for (int sx = gx - 1; sx <= gx + 1; ++sx) {
            const bool pair = (sx == x && sy == y) || (sx == x + dx && sy == y + dy);
            const Vec2 v = seed(sx, sy) - mid;
            // Each other seed must be farther by at least 0.5 in squared distance, so a third seed
            // cannot win through rounding.
            if (!pair && ref::Dot(v, v) < ref::Dot(va, va) + 0.5f) nearest = false;
          }
        }
        if (nearest) {
          tie = Tie{mid, a, b};  // (x, y) comes before its neighbour above or to the right
          break;
        }
      }
    }
  }
  ASSERT_TRUE(tie.has_value()) << "no exact tie among these seeds";

  // A one-pixel frame: its centre is half of uRes.
  CompositeUniforms u = Treated(kCrystallize);
  u.cell = kCell;
  // Half of this resolution is the tie point, so the centre of the single pixel lands exactly on
  // it.
  u.res = {2.0f * tie->px.x, 2.0f * tie->px.y};
  u.edges = {0, u.res[0], 0, u.res[1]};
  const OwnedTexture input = RampTexture();
  const Rgba got = rig().Draw(1, 1, u, input.id(), input.id()).At(0, 0);
  // The texture is stretched over the frame, so a position is divided by uRes and scaled to 32
  // texels before it is looked up on the ramp. The pixel's own position, for example, maps to 16.
  const auto readAt = [&](Vec2 p) { return RampAt({p.x / u.res[0] * kNf, p.y / u.res[1] * kNf}); };
  EXPECT_TRUE(Near(got, readAt(tie->first), kRampTolerance)) << got.r << ", " << got.g;
  // This shows that the two seeds give colours far enough apart to be told from each other;
  // without it, the check above could pass for either seed.
  EXPECT_FALSE(Near(got, readAt(tie->second), kRampTolerance));
}

// What one pixel of a tile needs: where the tile's colour is read, and how strongly grout and
// bevel shade it.
struct TileShape {
  Rgba colourFactor;  // the factor on the tile colour's rgb
  Vec2 centre;
};

TileShape Tile(Vec2 px, float cell) {
  const Vec2 f{ref::Fract(px.x / cell), ref::Fract(px.y / cell)};
  // The distance to the nearest border in tile widths, from 0 on the border to 0.5 in the middle.
  // Grout and bevel both depend on it, so they scale with the tile.
  const float e = std::min(std::min(f.x, 1.0f - f.x), std::min(f.y, 1.0f - f.y));
  // The grout line is full up to 0.04 and gone from 0.08, and it lowers the colour to a quarter.
  const float grout = ref::Smoothstep(0.04f, 0.08f, e);
  // The bracket equals 1 - f.x - f.y, so the light comes from the lower left: at the very corner
  // there the factor is 1.18, at the upper right corner 0.82. Along the diagonal between the other
  // two corners it is 1.
  const float bev = 1.0f + 0.18f * ((0.5f - f.y) - (f.x - 0.5f)) * (1.0f - ref::Smoothstep(0.0f, 0.3f, e));
  const float k = bev * ref::Mix(0.25f, 1.0f, grout);
  return {{k, k, k, 1.0f},
          {(std::floor(px.x / cell) + 0.5f) * cell, (std::floor(px.y / cell) + 0.5f) * cell}};
}

TEST_F(CompositeTreatmentTest, TilesShadeTheTileColourWithGroutAndBevel) {
  const OwnedTexture input = RampTexture();
  // A cell of 10 does not divide 32, so the last tile aims at 35 and the read is held at the
  // picture's edge. A cell of 1 is raised to 3.
  for (const float cell : {16.0f, 10.0f, 1.0f}) {
    SCOPED_TRACE("uCell " + std::to_string(cell));
    CompositeUniforms u = Treated(kTiles);
    u.cell = cell;
    ExpectImageNear(
        Draw(u, input, input),
        [&](int x, int y) -> std::optional<Rgba> {
          const TileShape t = Tile(PixelCentre(x, y), std::max(cell, 3.0f));
          const Rgba col = RampAt(t.centre);
          // Alpha is left unshaded, so the grout darkens the tile without making it transparent.
          return Rgba{col.r * t.colourFactor.r, col.g * t.colourFactor.g, col.b * t.colourFactor.b, col.a};
        },
        kRampTolerance);
  }
}

TEST_F(CompositeTreatmentTest, TilesGroutAndBevelBands) {
  // The bevel's weight: 1 on the border, 0 from 0.3 tile widths inwards.
  const auto rim = [](float e) { return 1.0f - ref::Smoothstep(0.0f, 0.3f, e); };
  struct Case {
    std::string name;
    int x, y;
    float factor;
  };
  // Tiles of 16: pixel centres at 1/32, 3/32 ... of a tile.
  const std::vector<Case> cases = {
      {"inner tile, from 0.3 inwards: the tile colour", 5, 6, 1.0f},
      {"left border within 0.04: quarter, lit", 0, 8, 0.25f * (1.0f + 0.18f * 0.4375f * rim(0.03125f))},
      {"right border within 0.04: quarter, shaded", 15, 8, 0.25f * (1.0f - 0.18f * 0.5f * rim(0.03125f))},
      {"bottom border: lit", 8, 16, 0.25f * (1.0f + 0.18f * 0.4375f * rim(0.03125f))},
      {"beyond 0.08, inside 0.3: no grout, bevel only", 2, 8, 1.0f + 0.18f * 0.3125f * rim(0.15625f)},
  };
  const Rgba colour{0.8f, 0.6f, 0.4f, 1.0f};
  const OwnedTexture input = SolidTexture(kN, kN, colour);
  CompositeUniforms u = Treated(kTiles);
  // Pixel (0, 8) lies at (0.03125, 0.53125) of its tile, so the bevel's direction term is 1 -
  // 0.03125 - 0.53125 = 0.4375. Pixel (15, 8) has 1 - 0.96875 - 0.53125 = -0.5 and is darkened.
  u.cell = 16.0f;
  const Image image = Draw(u, input, input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgba got = image.At(c.x, c.y);
    EXPECT_NEAR(got.r, colour.r * c.factor, 1e-6);
    EXPECT_NEAR(got.b, colour.b * c.factor, 1e-6);
    EXPECT_EQ(got.a, 1.0f);
  }
}

Vec2 TriangleCentroid(Vec2 px, float cell) {
  const Vec2 q{px.x / cell, px.y / cell};
  const Vec2 g{std::floor(q.x), std::floor(q.y)};
  const Vec2 f{ref::Fract(q.x), ref::Fract(q.y)};
  // The diagonal from the lower left to the upper right splits each cell. Right of it the
  // triangle's corners average to (2/3, 1/3), left of it to (1/3, 2/3); a pixel on the diagonal
  // fails the strict comparison and takes the second.
  const Vec2 cen = g + (f.x > f.y ? Vec2{2.0f, 1.0f} : Vec2{1.0f, 2.0f}) * (1.0f / 3.0f);
  return cen * cell;
}

TEST_F(CompositeTreatmentTest, TrianglePixelateReadsTheTriangleCentroid) {
  const OwnedTexture input = RampTexture();
  for (const float cell : {12.0f, 7.0f, 2.0f}) {
    SCOPED_TRACE("uCell " + std::to_string(cell));
    CompositeUniforms u = Treated(kTrianglePixelate);
    u.cell = cell;
    const Image image = Draw(u, input, input);
    ExpectImageNear(
        image,
        [&](int x, int y) -> std::optional<Rgba> {
          return RampAt(TriangleCentroid(PixelCentre(x, y), std::max(cell, 3.0f)));
        },
        kRampTolerance);
  }

  CompositeUniforms u = Treated(kTrianglePixelate);
  // With cells of 12, the centroids of the first cell are (8, 4) and (4, 8). Pixel (5, 5) has
  // equal fractions in x and y and lies on the diagonal, while its neighbours fall clearly to one
  // side.
  u.cell = 12.0f;
  const Image image = Draw(u, input, input);
  EXPECT_TRUE(Near(image.At(5, 5), RampAt({4, 8}), kRampTolerance))
      << "the diagonal takes the upper-left triangle";
  EXPECT_TRUE(Near(image.At(6, 5), RampAt({8, 4}), kRampTolerance));
  EXPECT_TRUE(Near(image.At(5, 6), RampAt({4, 8}), kRampTolerance));
}

// ---- Treatments that read the pre-blurred picture.

TEST_F(CompositeTreatmentTest, PlainBlurTypesShowThePreBlurredPictureAtThePixel) {
  const OwnedTexture input = SolidTexture(kN, kN, {0.5f, 0.5f, 0.5f, 1.0f});
  const OwnedTexture fullSize = IndexTexture();
  const OwnedTexture halfSize = PatternTexture(kN / 2, kN / 2, IndexColour);
  // The treatments that show it as it is, "Progressive" (inside the crop) and numbers beyond the list.
  std::vector<int> types = {kProgressive, veilmark::kLastBlurType + 1, 99, -1};
  // The plain types come from the effect's own table, so a treatment marked there as showing the
  // blur unchanged is tested without an entry here.
  for (const veilmark::Treatment& t : veilmark::kTreatments) {
    if (t.showsBlurAsIs) types.push_back(veilmark::IdOf(t.id));
  }
  for (const int type : types) {
    SCOPED_TRACE("type " + std::to_string(type));
    const CompositeUniforms u = Treated(type);
    ExpectImageNear(
        Draw(u, input, fullSize), [&](int x, int y) -> std::optional<Rgba> { return IndexColour(x, y); },
        0.0f);
    // On the half-size picture one texel covers 2 x 2 pixels: column 7 is sampled at 7.5 / 32 * 16
    // = 3.75 and reads texel 3, which is 7 / 2 in whole numbers.
    ExpectImageNear(
        Draw(u, input, halfSize),
        [&](int x, int y) -> std::optional<Rgba> { return IndexColour(x / 2, y / 2); }, 0.0f);
  }
}

// A zone around a line or a point that stays sharp. The angle gives the direction of the
// tilt-shift line; for the iris it must have no effect, which the last case checks with an angle
// of 1.
struct SharpZoneCase {
  std::string name;
  int type;
  float angle;
  float focus;
  Vec2 centre;
};

TEST_F(CompositeTreatmentTest, TiltShiftAndIrisKeepASharpZone) {
  const std::vector<SharpZoneCase> cases = {
      {"tilt-shift, level", kTiltShift, 0.0f, 4.0f, {16.5f, 16.5f}},
      {"tilt-shift, turned", kTiltShift, 0.6f, 3.0f, {10.0f, 20.0f}},
      {"tilt-shift, focus 0", kTiltShift, 0.0f, 0.0f, {16.5f, 16.5f}},
      {"iris", kIrisFocus, 0.0f, 5.0f, {12.0f, 18.0f}},
      {"iris, focus 0", kIrisFocus, 1.0f, 0.0f, {16.5f, 16.5f}},
  };
  // Pure red against pure blue makes the weight readable directly: blue is the share of the blur
  // and red the share of the input.
  const OwnedTexture input = SolidTexture(kN, kN, {1, 0, 0, 1});
  const OwnedTexture blurred = SolidTexture(kN, kN, {0, 0, 1, 1});
  for (const SharpZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(c.type);
    u.blurDir = {std::cos(c.angle), std::sin(c.angle)};
    u.focus = c.focus;
    u.blurCenter = {c.centre.x, c.centre.y};
    const Image image = Draw(u, input, blurred);
    ExpectImageNear(
        image,
        [&](int x, int y) -> std::optional<Rgba> {
          // Tilt-shift measures the distance across the line, along the direction at right angles
          // to it. The iris measures it from the centre in all directions.
          const Vec2 p = PixelCentre(x, y) - c.centre;
          const float d = c.type == kTiltShift
                              ? std::abs(ref::Dot(p, {-std::sin(c.angle), std::cos(c.angle)}))
                              : ref::Length(p);
          // The zone is sharp up to focus and fully blurred from twice that plus 1: with focus 4
          // the ramp runs from 4 to 9 and is at 0.5 for a distance of 6.5. The added 1 keeps the
          // ramp from vanishing when focus is 0.
          const float w = ref::Smoothstep(c.focus, c.focus * 2.0f + 1.0f, d);
          return Rgba{1.0f - w, 0.0f, w, 1.0f};
        },
        1e-4f);
    if (c.focus == 0.0f) {
      EXPECT_EQ(image.At(16, 16).b, 0.0f) << "sharp on the line or point itself";
      EXPECT_EQ(image.At(16, 17).b, 1.0f) << "fully blurred one pixel away";
    }
  }
}

struct OffsetCase {
  std::string name;
  Vec2 centre;
  float radius;
};

TEST_F(CompositeTreatmentTest, ChromaticTakesRedFurtherOutAndBlueFurtherIn) {
  const std::vector<OffsetCase> cases = {
      {"centre between pixels", {16.0f, 12.0f}, 5.0f},
      {"centre on a pixel centre", {16.5f, 12.5f}, 5.0f},
      {"large radius, clamped at the borders", {4.0f, 28.0f}, 30.0f},
  };
  const OwnedTexture input = SolidTexture(kN, kN, {0.5f, 0.5f, 0.5f, 1.0f});
  // Red carries x, green and blue carry y: red shows where the outer read was taken, blue the inner.
  const OwnedTexture blurred = PatternTexture(
      kN, kN,
      [](int x, int y) {
        return Rgba{RampColour(x, y).r, RampColour(x, y).g, RampColour(x, y).g, 1.0f};
      },
      GL_LINEAR);
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(kChromatic);
    u.blurCenter = {c.centre.x, c.centre.y};
    u.blurRadius = c.radius;
    const Image image = Draw(u, input, blurred);
    ExpectImageNear(
        image,
        [&](int x, int y) -> std::optional<Rgba> {
          const Vec2 px = PixelCentre(x, y);
          Vec2 dir = px - c.centre;
          const float len = ref::Length(dir);
          // At the centre there is no direction to normalise, so +x is used instead of dividing by
          // a length of about zero.
          dir = len > 1e-3f ? dir * (1.0f / len) : Vec2{1.0f, 0.0f};
          // The shift has the same length at each pixel, 0.6 of the radius, and does not grow with
          // the distance from the centre. Green is read at the pixel itself, and red and blue lie
          // on opposite sides of it.
          const Vec2 o = dir * (c.radius * 0.6f);
          return Rgba{RampAt(px + o).r, RampAt(px).g, RampAt(px - o).g, 1.0f};
        },
        kRampTolerance);
  }

  // At the centre itself the fringe runs along +x.
  CompositeUniforms u = Treated(kChromatic);
  u.blurCenter = {16.5f, 12.5f};
  u.blurRadius = 5.0f;
  // The shift at the centre is horizontal, so blue must carry x here; the vertical ramp used above
  // would not show it. With radius 5 the reads lie 3 pixels to either side of 16.5, at 19.5 and
  // 13.5.
  const OwnedTexture xRamps = PatternTexture(
      kN, kN,
      [](int x, int) {
        return Rgba{(x + 0.5f) / kNf, 0.0f, (x + 0.5f) / kNf, 1.0f};
      },
      GL_LINEAR);
  const Rgba centre = Draw(u, input, xRamps).At(16, 12);
  EXPECT_NEAR(centre.r, 19.5f / kNf, kRampTolerance);
  EXPECT_NEAR(centre.b, 13.5f / kNf, kRampTolerance);
}

TEST_F(CompositeTreatmentTest, SoftFocusScreensTheBlurOverAHalfBlurredPicture) {
  const Rgba src{0.2f, 0.5f, 0.1f, 0.6f};
  const Rgba bl{0.8f, 0.3f, 0.4f, 0.9f};
  const OwnedTexture input = SolidTexture(kN, kN, src);
  const OwnedTexture blurred = SolidTexture(kN, kN, bl);
  // For red, the mean of 0.2 and 0.8 is 0.5, and screening half the blur over it gives 1 - 0.5 *
  // 0.6 = 0.7.
  const auto softFocus = [](float s, float b) {
    return 1.0f - (1.0f - ref::Mix(s, b, 0.5f)) * (1.0f - b * 0.5f);
  };
  // Alpha is not screened: the expected 0.9 is the larger of the two alphas, here that of the
  // blurred picture.
  const Rgba expected{softFocus(src.r, bl.r), softFocus(src.g, bl.g), softFocus(src.b, bl.b), 0.9f};
  ExpectImageNear(
      Draw(Treated(kSoftFocus), input, blurred), [&](int, int) -> std::optional<Rgba> { return expected; },
      1e-6f);
}

// Settings for one glass pattern. ShowerPoint and GlassOffset both raise cells below 4 to 4, and
// the two must stay in step for the shower noise to fit the offset.
struct GlassCase {
  std::string name;
  int type;
  float angle;
  float cell;
  float radius;
  float phase;
};

// The shower pattern's position for a pixel.
Vec2 ShowerPoint(const GlassCase& c, Vec2 px) {
  const float cell = std::max(c.cell, 4.0f);
  // The noise advances by two units per cell. The phase moves the pattern by a different amount in
  // x and y, so it drifts diagonally.
  return Vec2{px.x / cell * 2.0f, px.y / cell * 2.0f} + Vec2{c.phase * 0.3f, -c.phase * 0.2f};
}

// The shower noise of every pixel, taken from the GPU's own vnoise for the reason given above.
std::vector<Vec2> ShowerNoise(const GlassCase& c) {
  // One entry for each pixel, row by row; the glass test looks it up at y * kN + x.
  std::vector<EvalInput> inputs;
  for (int y = 0; y < kN; ++y) {
    for (int x = 0; x < kN; ++x) {
      const Vec2 q = ShowerPoint(c, PixelCentre(x, y));
      inputs.push_back({{q.x, q.y, 0.0f, 0.0f}});
    }
  }
  std::vector<Vec2> noise;
  for (const Rgba& r : EvaluateOnGpu("vec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(vnoise(a.xy), "
                                     "vnoise(a.xy + 31.7), 0.0, 0.0); }",
                                     inputs)) {
    noise.push_back({r.r, r.g});
  }
  return noise;
}

// The refraction offset of the glass treatments; noise is the shower noise at the pixel.
Vec2 GlassOffset(const GlassCase& c, Vec2 px, Vec2 centre, Vec2 noise, float* ribPhase) {
  const float cell = std::max(c.cell, 4.0f);
  const Vec2 d{std::cos(c.angle), std::sin(c.angle)};
  const Vec2 n{-d.y, d.x};
  const Vec2 p = px - centre;
  // The strength grows with the blur radius measured in cells: radius 3 and cell 8 give 0.25 +
  // 0.375 = 0.625. A radius of 0 would still refract a little.
  const float k = 0.25f + c.radius / cell;
  *ribPhase = ref::Fract(ref::Dot(p, n) / cell + c.phase * 0.25f);
  // The offset falls linearly across a rib. With cell 8 and strength 0.625 it goes from 2.5 pixels
  // at the start of the rib to -2.5 at its end, then jumps back for the next one.
  if (c.type == kFlutedGlass) return n * (-(*ribPhase - 0.5f) * cell * k);
  // The two waves are crossed: the one that varies along d shifts the read along n, and the other
  // way round. With cell 8 and strength 0.625, each shifts by up to 8 * 0.18 * 0.625 = 0.9 pixels.
  if (c.type == kRippleGlass) {
    const float a = ref::Dot(p, d) / cell * 6.2831853f + c.phase * 2.0f;
    const float b = ref::Dot(p, n) / cell * 6.2831853f * 0.7f - c.phase * 1.3f;
    return (d * std::sin(b) + n * std::sin(a)) * (cell * 0.18f * k);
  }
  // A noise value of 0.5 leaves the read in place, so the shift goes both ways around the pixel.
  return Vec2{noise.x - 0.5f, noise.y - 0.5f} * (cell * 0.9f * k);
}

float RibShade(float r) {
  // The broad highlight peaks in the middle of the rib and the second term adds a bright line at
  // its end: the shade is 0.9 at r = 0, 1.1 at 0.5 and 1.02 at 1.
  return 0.9f + 0.2f * ref::Smoothstep(0.0f, 0.5f, r) * (1.0f - ref::Smoothstep(0.5f, 1.0f, r)) +
         0.12f * ref::Smoothstep(0.9f, 1.0f, r);
}

TEST_F(CompositeTreatmentTest, GlassRefractsThePreBlurredPicture) {
  const std::vector<GlassCase> cases = {
      {"fluted", kFlutedGlass, 0.0f, 8.0f, 3.0f, 0.0f},
      {"fluted, turned and moving", kFlutedGlass, 0.7f, 6.0f, 2.0f, 1.3f},
      {"fluted, cell below 4", kFlutedGlass, 0.2f, 1.0f, 1.0f, 0.0f},
      {"ripple", kRippleGlass, 0.0f, 8.0f, 3.0f, 0.0f},
      {"ripple, turned and moving", kRippleGlass, -0.4f, 10.0f, 4.0f, 2.1f},
      {"shower", kShowerGlass, 0.0f, 8.0f, 3.0f, 0.0f},
      {"shower, moving", kShowerGlass, 1.0f, 6.0f, 1.0f, 0.7f},
  };
  const Vec2 centre{13.0f, 17.0f};
  const OwnedTexture input = SolidTexture(kN, kN, {0.5f, 0.5f, 0.5f, 1.0f});
  const OwnedTexture blurred = RampTexture();
  for (const GlassCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(c.type);
    u.blurDir = {std::cos(c.angle), std::sin(c.angle)};
    u.cell = c.cell;
    u.blurRadius = c.radius;
    u.blurPhase = c.phase;
    u.blurCenter = {centre.x, centre.y};
    // The other patterns ignore the noise, but the lookup below runs for each pixel, so they get a
    // list of zeros of the same length.
    const std::vector<Vec2> noise = c.type == kShowerGlass ? ShowerNoise(c) : std::vector<Vec2>(kN * kN);
    ExpectImageNear(
        Draw(u, input, blurred),
        [&](int x, int y) -> std::optional<Rgba> {
          const Vec2 px = PixelCentre(x, y);
          float rib = 0.0f;
          const Vec2 off = GlassOffset(c, px, centre, noise.at(static_cast<size_t>(y * kN + x)), &rib);
          // A rib edge jumps the offset; rounding may put a pixel there on either side.
          if (c.type == kFlutedGlass && std::min(rib, 1.0f - rib) < 1e-3f) return std::nullopt;
          const float shade = c.type == kFlutedGlass ? RibShade(rib) : 1.0f;
          const Rgba g = RampAt(px + off);
          // The ramp texture has blue 1 throughout, so blue shows the shade by itself while red
          // and green show the shaded position.
          return Rgba{g.r * shade, g.g * shade, shade, 1.0f};
        },
        3e-4f);
  }
}

TEST_F(CompositeTreatmentTest, LightStreakAddsOnlyBrightHighlights) {
  struct Case {
    std::string name;
    Rgba blurred;
    float h;  // smoothstep(0.55, 1, luma)
  };
  const std::vector<Case> cases = {
      {"dark", {0.3f, 0.3f, 0.3f, 1.0f}, 0.0f},
      {"luma exactly 0.55", {0.55f, 0.55f, 0.55f, 1.0f}, 0.0f},
      {"half way", {0.775f, 0.775f, 0.775f, 0.8f}, 0.5f},
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
      {"green highlight",
       {0.2f, 0.9f, 0.1f, 1.0f},
       ref::Smoothstep(0.55f, 1.0f, Luma({0.2f, 0.9f, 0.1f, 1.0f}))},
  };
  const Rgba src{0.1f, 0.2f, 0.3f, 0.4f};
  const OwnedTexture input = SolidTexture(kN, kN, src);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The weights in the table are written by hand, so they are first compared with the formula
    // they stand for. A grey of 0.775 is 0.225 / 0.45 = 0.5 of the way along the ramp, where
    // smoothstep also gives 0.5.
    EXPECT_NEAR(ref::Smoothstep(0.55f, 1.0f, Luma(c.blurred)), c.h, 1e-5);
    const OwnedTexture blurred = SolidTexture(kN, kN, c.blurred);
    // The highlight is added without an upper limit: white over red 0.1 gives 1.7. For the
    // half-way case red becomes 0.1 + 0.775 * 0.5 * 1.6 = 0.72.
    const Rgba expected{src.r + c.blurred.r * c.h * 1.6f, src.g + c.blurred.g * c.h * 1.6f,
                        src.b + c.blurred.b * c.h * 1.6f, std::max(src.a, c.blurred.a * c.h)};
    const Rgba got = Draw(Treated(kLightStreak), input, blurred).At(7, 9);
    EXPECT_TRUE(Near(got, expected, 2e-5f)) << got.r << " " << got.g << " " << got.b << " " << got.a;
  }
}

TEST_F(CompositeTreatmentTest, GhostAveragesTwoReadsAlongTheAngle) {
  struct Case {
    std::string name;
    float angle;
    float radius;
    Vec2 offset;  // (cos, sin)(angle) * radius * 0.5, on whole pixels
  };
  // Offsets of whole pixels keep the reads on texel centres, so tiny errors in the sine and cosine
  // cannot move a nearest read to another texel.
  const std::vector<Case> cases = {
      {"level", 0.0f, 4.0f, {2, 0}},
      {"upright", kPi / 2.0f, 6.0f, {0, 3}},
      {"diagonal", kPi / 4.0f, 4.0f * std::sqrt(2.0f), {2, 2}},
      {"far, clamped at the borders", kPi, 40.0f, {-20, 0}},
  };
  // Squares tell two reads at i - k and i + k apart from one read at i.
  const auto squares = [](int x, int y) {
    // With column 10 and an offset of 2, the two reads average to (64 + 144) / 2 = 104, whereas
    // one read at the pixel would give 100. A plain ramp would give 10 either way.
    return Rgba{static_cast<float>(x * x), static_cast<float>(y * y), 0.25f, 1.0f};
  };
  const OwnedTexture input = SolidTexture(kN, kN, {0.5f, 0.5f, 0.5f, 1.0f});
  const OwnedTexture blurred = PatternTexture(kN, kN, squares);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(kGhost);
    u.blurDir = {std::cos(c.angle), std::sin(c.angle)};
    u.blurRadius = c.radius;
    ExpectImageNear(
        Draw(u, input, blurred),
        [&](int x, int y) -> std::optional<Rgba> {
          const Vec2 px = PixelCentre(x, y);
          // IndexAt returns the texel numbers after clamping, and they are squared below. In the
          // far case column 5 reads texels 0 and 25, which gives a red of 312.5.
          const Rgba a = IndexAt(px + c.offset);
          const Rgba b = IndexAt(px - c.offset);
          return Rgba{(a.r * a.r + b.r * b.r) * 0.5f, (a.g * a.g + b.g * b.g) * 0.5f, 0.25f, 1.0f};
        },
        1e-3f);
  }
}

// ---- Look controls, and the blur mix that goes with them.

struct LookCase {
  std::string name;
  std::function<void(CompositeUniforms&)> set;
};

// brightness, saturation and tint on a premultiplied colour, grain off.
Rgba Look(const CompositeUniforms& u, Rgba c) {
  // The steps depend on their order: brightness comes first, then the luma of the brightened
  // colour, then saturation and tint. The luma is taken once, before the loop starts to change the
  // channels.
  float rgb[3] = {c.r * u.bri, c.g * u.bri, c.b * u.bri};
  const float l = rgb[0] * 0.2126f + rgb[1] * 0.7152f + rgb[2] * 0.0722f;
  for (int i = 0; i < 3; ++i) {
    rgb[i] = ref::Mix(l, rgb[i], u.sat);
    // The tint colour is scaled by the pixel's alpha to match the premultiplied colour, and its
    // fourth value is the strength. With strength 1 nothing of the original colour is left.
    rgb[i] = ref::Mix(rgb[i], u.tint[static_cast<size_t>(i)] * c.a, u.tint[3]);
    // Saturation above 1 pushes channels away from the luma and can make them negative. For (0.4,
    // 0.1, 0.3) at saturation 3 the luma is about 0.178 and green would be about -0.056. There is
    // no upper limit.
    rgb[i] = std::max(rgb[i], 0.0f);
  }
  return {rgb[0], rgb[1], rgb[2], c.a};
}

TEST_F(CompositeTreatmentTest, LookShapesTheTreatedPictureBeforeTheMix) {
  const std::vector<LookCase> cases = {
      {"neutral look, mix only", [](CompositeUniforms& u) { u.mix = 0.25f; }},
      {"brightness", [](CompositeUniforms& u) { u.bri = 1.5f; }},
      {"brightness above 1 is not limited", [](CompositeUniforms& u) { u.bri = 2.0f; }},
      {"grey", [](CompositeUniforms& u) { u.sat = 0.0f; }},
      {"oversaturated: negative channels cut to 0", [](CompositeUniforms& u) { u.sat = 3.0f; }},
      {"brightness before the luma",
       [](CompositeUniforms& u) {
         u.bri = 0.5f;
         u.sat = 0.5f;
       }},
      {"tint premultiplied by alpha",
       [](CompositeUniforms& u) {
         u.tint = {1.0f, 0.5f, 0.0f, 0.6f};
       }},
      {"all together",
       [](CompositeUniforms& u) {
         u.bri = 1.2f;
         u.sat = 1.7f;
         u.tint = {0.0f, 0.4f, 1.0f, 0.3f};
         u.mix = 0.7f;
       }},
  };
  const Rgba src{0.1f, 0.6f, 0.2f, 1.0f};
  const Rgba bl{0.4f, 0.1f, 0.3f, 0.5f};
  const OwnedTexture input = SolidTexture(kN, kN, src);
  const OwnedTexture blurred = SolidTexture(kN, kN, bl);
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    CompositeUniforms u = Treated(kGaussian);
    // This flag switches the look and the mix on; the following test shows that they are ignored
    // without it.
    u.adj = 1;
    c.set(u);
    const Rgba looked = Look(u, bl);
    // The mix goes back to the untreated input and includes alpha: with mix 0.25, red is 0.1 +
    // 0.25 * 0.3 = 0.175 and alpha goes from 1 to 0.875.
    const Rgba expected{ref::Mix(src.r, looked.r, u.mix), ref::Mix(src.g, looked.g, u.mix),
                        ref::Mix(src.b, looked.b, u.mix), ref::Mix(src.a, looked.a, u.mix)};
    const Rgba got = Draw(u, input, blurred).At(3, 4);
    EXPECT_TRUE(Near(got, expected, 1e-5f))
        << got.r << " " << got.g << " " << got.b << " " << got.a << " want " << expected.r << " "
        << expected.g << " " << expected.b << " " << expected.a;
  }
}

TEST_F(CompositeTreatmentTest, WithoutTheLookFlagLookAndMixDoNothing) {
  const Rgba bl{0.4f, 0.1f, 0.3f, 0.5f};
  const OwnedTexture input = SolidTexture(kN, kN, {0.1f, 0.6f, 0.2f, 1.0f});
  const OwnedTexture blurred = SolidTexture(kN, kN, bl);
  CompositeUniforms u = Treated(kGaussian);
  // Each of these values would change the picture visibly if it were applied; a mix of 0 alone
  // would bring back the input. The zero tolerance therefore catches any of them leaking through.
  u.bri = 2.0f;
  u.sat = 0.0f;
  u.tint = {1.0f, 0.0f, 0.0f, 1.0f};
  u.grain = 1.0f;
  u.mix = 0.0f;
  u.blurPhase = 3.7f;
  ExpectImageNear(
      Draw(u, input, blurred), [&](int, int) -> std::optional<Rgba> { return bl; }, 0.0f);
}

struct GrainCase {
  std::string name;
  float level;
  float alpha;
};

TEST_F(CompositeTreatmentTest, GrainStaysInRangeAndStandsStillWithThePhase) {
  // The levels are premultiplied, so 0.25 at alpha 0.5 is the same grey as 0.5 at alpha 1.
  const std::vector<GrainCase> cases = {
      {"mid grey, opaque", 0.5f, 1.0f},
      {"mid grey, half alpha: grain scaled by alpha", 0.25f, 0.5f},
      {"near black: negative results cut to 0", 0.05f, 1.0f},
  };
  for (const GrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgba grey{c.level, c.level, c.level, c.alpha};
    const OwnedTexture input = SolidTexture(kN, kN, grey);
    CompositeUniforms u = Treated(kGaussian);
    u.adj = 1;
    u.grain = 1.0f;
    u.blurPhase = 2.5f;
    // Two drawings with the same uniforms must be identical, which shows that the grain depends on
    // nothing that changes between draws. Only the phase is changed for the third.
    const Image first = Draw(u, input, input);
    const Image again = Draw(u, input, input);
    u.blurPhase = 2.75f;
    const Image moved = Draw(u, input, input);

    // The grain moves the level by up to 0.175 of the alpha: between 0.325 and 0.675 for the
    // opaque mid grey, and between 0.1625 and 0.3375 at half alpha.
    const float reach = 0.175f * c.alpha;
    float lowest = 1.0f;
    float highest = 0.0f;
    int changed = 0;
    for (int y = 0; y < kN; ++y) {
      for (int x = 0; x < kN; ++x) {
        const Rgba p = first.At(x, y);
        EXPECT_TRUE(p.r == p.g && p.g == p.b) << "the same grain on every channel";
        EXPECT_EQ(p.a, c.alpha);
        EXPECT_GE(p.r, std::max(c.level - reach, 0.0f) - 1e-6f);
        EXPECT_LT(p.r, c.level + reach + 1e-6f);
        EXPECT_TRUE(Equal(p, again.At(x, y)));
        lowest = std::min(lowest, p.r);
        highest = std::max(highest, p.r);
        if (moved.At(x, y).r != p.r) ++changed;
      }
    }
    // The full range is twice the reach, so the values must cover more than half of it. Near black
    // the part below 0 is cut off, but 0 to 0.225 still leaves room for this.
    EXPECT_GT(highest - lowest, reach) << "the grain spreads over most of its range";
    EXPECT_GT(changed, kN * kN / 2) << "a new phase gives a new pattern";
    // This holds for the level 0.05 alone, where some of the 1024 pixels are expected to go below
    // 0 and be cut to exactly 0.
    if (c.level < reach) {
      EXPECT_EQ(lowest, 0.0f);
    }
  }
}

// ---- The input's padding.

struct PaddingCase {
  std::string name;
  int type;
  GLint filter;
  int frame;  // output size; the picture is kN x kN in a texture of 2 kN
};

TEST_F(CompositeTreatmentTest, PaddedInputIsReadOnlyInsideThePicture) {
  const std::vector<PaddingCase> cases = {
      {"untreated, nearest", kGaussian, GL_NEAREST, kN},
      {"untreated, linear, output larger than the picture", kGaussian, GL_LINEAR, kN * 3 / 2},
      {"pixelate past the far edge", kPixelate, GL_LINEAR, kN},
      {"hex pixelate", kHexPixelate, GL_NEAREST, kN},
      {"crystallize", kCrystallize, GL_LINEAR, kN},
      {"tiles", kTiles, GL_LINEAR, kN},
      {"triangle pixelate", kTrianglePixelate, GL_NEAREST, kN},
  };
  // The padding has blue 1 and the picture has blue 0, so the smallest share of padding in a read
  // shows up in blue.
  const Rgba padding{1.0f, 0.0f, 1.0f, 1.0f};
  const OwnedTexture blurred = SolidTexture(kN, kN, {0, 0, 0, 0});
  for (const PaddingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OwnedTexture input = PatternTexture(
        2 * kN, 2 * kN,
        [&](int x, int y) {
          return x < kN && y < kN ? Rgba{0.25f, 0.5f, 0.0f, 1.0f} : padding;
        },
        c.filter);
    CompositeUniforms u = DefaultCompositeUniforms(c.frame, c.frame);
    // The picture fills the lower left quarter of the texture, so reads have to stop at half the
    // texture's width and height.
    u.maxUV = {0.5f, 0.5f};
    // The Gaussian cases run without a treated picture, so they show how the plain input is read.
    // In the others the treated picture is transparent black, unlike the expected colour.
    u.hasBlur = c.type == kGaussian ? 0 : 1;
    u.blurArea = 3;
    u.blurType = c.type;
    // These sizes make some cells aim past the picture: with 5 the last square cell has its centre
    // at 32.5, and with 7 a triangle in the last cell has its centroid at about 32.7. Both must be
    // held inside the 32 texels.
    u.pixel = 5.0f;
    u.cell = 7.0f;
    const Image image = rig().Draw(c.frame, c.frame, u, input.id(), blurred.id());
    ExpectImageNear(
        image,
        [&](int, int) -> std::optional<Rgba> {
          // Tiles shade the colour, so red and green have no single expected value. Shading leaves
          // a blue of 0 at 0, and the loop below still checks it.
          if (c.type == kTiles) return std::nullopt;
          return Rgba{0.25f, 0.5f, 0.0f, 1.0f};
        },
        1e-6f);
    // This check allows no tolerance. With linear filtering and a frame of 48, the last column
    // would read at texel position 31.67, past the last centre at 31.5, and would mix in padding
    // unless the read is held half a texel inside the picture.
    for (int y = 0; y < c.frame; ++y) {
      for (int x = 0; x < c.frame; ++x)
        ASSERT_EQ(image.At(x, y).b, 0.0f) << "padding shows at " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace vmtest
