/*
 * Computes an opaque RGBA picture one pixel at a time, each colour depending only on the pixel's
 * position and the frame size. MakeTestPicture walks the rows and asks PixelAt, which picks a
 * horizontal band by height and, in the middle band, one of three panels by width, then calls that
 * region's function. Those functions take fractions of the size where a motif should stretch,
 * pixel positions where it should stay round, and whole pixel indices where it should stay sharp.
 * PixelAt tests the bands from the top down, so moving one end constant resizes the regions on
 * both sides of it.
 */
#include "fxhost/pictures/test_picture.h"

#include <algorithm>
#include <cmath>

namespace fxhost {
namespace {

struct Color {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// Picture regions, as fractions of the height from the top and of the width from the left.
constexpr double kBarsEnd = 0.2;
constexpr double kRampEnd = 0.25;
constexpr double kPanelsEnd = 0.8;
constexpr double kHueEnd = 0.9;
constexpr double kGridPanelEnd = 1.0 / 3.0;
constexpr double kShapePanelEnd = 2.0 / 3.0;

constexpr Color kBars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                           {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
constexpr Color kGridPaper = {232, 228, 220};
constexpr Color kGridLine = {24, 24, 32};
constexpr int kGridStep = 12;
constexpr int kCheckerCell = 3;
constexpr Color kHighlights[] = {{255, 255, 255}, {255, 214, 120}, {255, 80, 60}, {110, 170, 255}};
constexpr Color kShapeInks[] = {{240, 70, 40}, {250, 210, 40}, {40, 200, 120}, {60, 110, 240}};

struct Frame {
  double width;
  double height;
};

// Clamps before rounding, so a fraction outside 0..1 saturates instead of wrapping in the byte;
// 0.5 gives 127.5, which rounds to 128.
std::uint8_t Level(double fraction) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

// Linear from a at t = 0 to b at t = 1, channel by channel: black to white at t = 0.25 gives
// 63.75, so 64.
Color Mix(Color a, Color b, double t) {
  return {Level((a.red + (b.red - a.red) * t) / 255.0), Level((a.green + (b.green - a.green) * t) / 255.0),
          Level((a.blue + (b.blue - a.blue) * t) / 255.0)};
}

// The three channels share one trapezoid curve, shifted by a third of the circle from one another.
// At hue 0, k is 0, 4 and 2, which gives full red and no green or blue; 1/3 gives green and 2/3
// blue.
Color Hue(double hue) {
  const auto channel = [hue](double offset) {
    const double k = std::fmod(6.0 * hue + offset, 6.0);
    return Level(std::clamp(std::fabs(k - 3.0) - 1.0, 0.0, 1.0));
  };
  return {channel(0.0), channel(4.0), channel(2.0)};
}

// u = 0.3 gives 2.4, so bar 2, cyan. The 7 is the last index of kBars and must change with it.
Color BarAt(double u) { return kBars[std::min(static_cast<int>(u * std::size(kBars)), 7)]; }

// A grid of one-pixel lines, with a patch of fine checkers in its lower right quarter.
Color GridAt(int x, int y, double u, double v) {
  // Halfway across the panel and halfway down its band: u beyond 1/6 and v beyond 0.525.
  if (u > kGridPanelEnd * 0.5 && v > (kRampEnd + kPanelsEnd) * 0.5) {
    return ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0 ? kGridLine : kGridPaper;
  }
  // The x + y term adds diagonals 48 pixels apart that lean one way only, so a mirrored grid looks
  // different.
  const bool line = x % kGridStep == 0 || y % kGridStep == 0 || (x + y) % (kGridStep * 4) == 0;
  return line ? kGridLine : kGridPaper;
}

bool InCircle(double px, double py, double cx, double cy, double radius) {
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) < radius * radius;
}

// Filled circles, a ring, a diamond, a triangle and a bar on a dark ground, all hard-edged.
// Positions are in pixels so that circles stay round at any aspect ratio.
Color ShapesAt(double px, double py, const Frame& frame) {
  const double left = frame.width * kGridPanelEnd;
  const double top = frame.height * kRampEnd;
  const double panel = frame.width * (kShapePanelEnd - kGridPanelEnd);
  const double side = frame.height * (kPanelsEnd - kRampEnd);
  const double x = (px - left) / panel;  // 0..1 across the panel
  const double y = (py - top) / side;
  // Radii are measured against the panel's smaller side, so the shapes keep their proportions when
  // the panel is wide or tall.
  const double scale = std::min(panel, side);
  const double cx = left + 0.38 * panel;
  const double cy = top + 0.45 * side;
  // The disc and the ring share this centre. The first test that matches wins, and distances
  // between 0.22 and 0.27 fall through to leave a gap between the two.
  const double d = std::hypot(px - cx, py - cy) / scale;
  if (d < 0.22) return kShapeInks[0];
  if (d > 0.27 && d < 0.31) return kShapeInks[1];
  if (InCircle(px, py, left + 0.8 * panel, top + 0.25 * side, 0.12 * scale)) return kShapeInks[2];
  // The offsets are turned back into pixels before they are added, so the diamond's two diagonals
  // stay equal at any aspect ratio.
  if (std::fabs(x - 0.8) * panel + std::fabs(y - 0.7) * side < 0.13 * scale) return {255, 255, 255};
  // The point is at the top, y = 0.82, and the half-width grows to about 0.156 of the panel at y =
  // 0.95.
  if (y > 0.82 && y < 0.95 && std::fabs(x - 0.2) < (y - 0.82) * 1.2) return kShapeInks[3];
  if (x > 0.02 && x < 0.06 && y > 0.05 && y < 0.6) return kShapeInks[1];
  return Mix({30, 30, 36}, {58, 52, 64}, y);
}

// Point lights of several sizes and colours on a dark blue ground, for bokeh and glow.
Color HighlightsAt(double px, double py, const Frame& frame) {
  const double left = frame.width * kShapePanelEnd;
  const double top = frame.height * kRampEnd;
  const double panel = frame.width * (1.0 - kShapePanelEnd);
  const double side = frame.height * (kPanelsEnd - kRampEnd);
  const double unit = std::min(panel, side);
  constexpr int kColumns = 5;
  constexpr int kRows = 4;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Odd rows move right by a fifth of a column, which breaks the left-right symmetry; the last
      // centre is then at 4.7 / 5 = 0.94 of the panel.
      const double cx = left + panel * (column + 0.5 + 0.2 * (row % 2)) / kColumns;
      const double cy = top + side * (row + 0.5) / kRows;
      // Cycles through four radii, 0.01 to 0.034 of the smaller side; at 1280x720 that side is 396
      // pixels, so about 4 to 13 pixels.
      const double radius = unit * (0.01 + 0.008 * ((2 * row + column) % 4));
      if (InCircle(px, py, cx, cy, radius)) return kHighlights[(row + column) % std::size(kHighlights)];
    }
  }
  return Mix({4, 6, 22}, {14, 20, 48}, (py - top) / side);
}

// A dark strip of alternating triangles and blocks.
Color SawAt(double u, double v) {
  constexpr int kTeeth = 16;
  const double tooth = u * kTeeth;
  const int index = static_cast<int>(tooth);
  const double along = tooth - index;
  const double up = (v - kHueEnd) / (1.0 - kHueEnd);  // 0 at the strip's top
  // Even teeth are triangles: at the middle, along = 0.5, they reach up to 0.1, and at the edges
  // they shrink to nothing. Odd teeth are blocks that fill the left 70% of the tooth, from 0.3
  // down to the bottom.
  const bool inside =
      index % 2 == 0 ? up > 1.0 - 2.0 * std::min(along, 1.0 - along) * 0.9 : up > 0.3 && along < 0.7;
  return inside ? kShapeInks[index % std::size(kShapeInks)] : Color{18, 18, 20};
}

// Samples at pixel centres, so u and v stay strictly between 0 and 1 and the indices computed from
// them stay inside their tables.
Color PixelAt(int x, int y, const Frame& frame) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double u = px / frame.width;
  const double v = py / frame.height;
  if (v < kBarsEnd) return BarAt(u);
  if (v < kRampEnd) return Mix({0, 0, 0}, {255, 255, 255}, u);
  if (v < kPanelsEnd) {
    if (u < kGridPanelEnd) return GridAt(x, y, u, v);
    if (u < kShapePanelEnd) return ShapesAt(px, py, frame);
    return HighlightsAt(px, py, frame);
  }
  if (v < kHueEnd) return Hue(u);
  return SawAt(u, v);
}

}  // namespace

Picture MakeTestPicture(int width, int height) {
  // Both sides are widened before they are multiplied, so a large picture does not overflow int;
  // 1280x720 takes 3,686,400 bytes.
  Picture picture{width, height,
                  std::vector<std::uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
  const Frame frame{static_cast<double>(width), static_cast<double>(height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color color = PixelAt(x, y, frame);
      std::uint8_t* pixel =
          &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      pixel[0] = color.red;
      pixel[1] = color.green;
      pixel[2] = color.blue;
      pixel[3] = 255;
    }
  }
  return picture;
}

}  // namespace fxhost
