// The options of "Shape", "Shape Fit", "Blur Area", "Blur Quality" and "Outside", in the order
// the host lists them. "Blur Type" has a table of its own (effect/treatments.h).
#pragma once

#include <array>
#include <cstdint>

#include "effect/option_table.h"

namespace veilmark {

// "Shape".
enum class Shape : std::int32_t {
  // Values count up from 0, so kAstroid is 20. The host stores these numbers: a new shape goes at
  // the end, since one put in the middle would change what stored compositions show.
  kRectangle,
  kSquare,
  kCircle,
  kEllipse,
  kTriangle,
  kDiamond,
  kPentagon,
  kHexagon,
  kOctagon,
  kStar4,
  kStar5,
  kStar6,
  kStar8,
  kHeart,
  kCross,
  kRing,
  kArrow,
  kTrapezoid,
  kParallelogram,
  kRoundedRect,
  kAstroid,
};

// The size is written out, so a new shape raises it along with adding its row. A size raised
// without a row leaves an empty last row whose id is 0, which the NumberedInOrder check below
// rejects.
inline constexpr std::array<Option<Shape>, 21> kShapes = {{
    {Shape::kRectangle, "Rectangle", "SHAPE_RECTANGLE"},
    {Shape::kSquare, "Square", "SHAPE_SQUARE"},
    {Shape::kCircle, "Circle", "SHAPE_CIRCLE"},
    {Shape::kEllipse, "Ellipse", "SHAPE_ELLIPSE"},
    {Shape::kTriangle, "Triangle", "SHAPE_TRIANGLE"},
    {Shape::kDiamond, "Diamond", "SHAPE_DIAMOND"},
    {Shape::kPentagon, "Pentagon", "SHAPE_PENTAGON"},
    {Shape::kHexagon, "Hexagon", "SHAPE_HEXAGON"},
    {Shape::kOctagon, "Octagon", "SHAPE_OCTAGON"},
    {Shape::kStar4, "Star 4", "SHAPE_STAR_4"},
    {Shape::kStar5, "Star 5", "SHAPE_STAR_5"},
    {Shape::kStar6, "Star 6", "SHAPE_STAR_6"},
    {Shape::kStar8, "Star 8", "SHAPE_STAR_8"},
    {Shape::kHeart, "Heart", "SHAPE_HEART"},
    {Shape::kCross, "Cross", "SHAPE_CROSS"},
    {Shape::kRing, "Ring", "SHAPE_RING"},
    {Shape::kArrow, "Arrow", "SHAPE_ARROW"},
    {Shape::kTrapezoid, "Trapezoid", "SHAPE_TRAPEZOID"},
    {Shape::kParallelogram, "Parallelogram", "SHAPE_PARALLELOGRAM"},
    {Shape::kRoundedRect, "Rounded Rect", "SHAPE_ROUNDED_RECT"},
    {Shape::kAstroid, "Astroid", "SHAPE_ASTROID"},
}};

// "Shape Fit".
enum class ShapeFit : std::int32_t { kStretchToCrop, kKeepRatio };

// The constants keep their null default here, so EveryRowHasAConstant is false for this table.
inline constexpr std::array<Option<ShapeFit>, 2> kShapeFits = {{
    {ShapeFit::kStretchToCrop, "Stretch to Crop"},
    {ShapeFit::kKeepRatio, "Keep Ratio"},
}};

// "Blur Area".
enum class BlurArea : std::int32_t { kNone, kOutsideCrop, kInsideCrop, kEverywhere };

inline constexpr std::array<Option<BlurArea>, 4> kBlurAreas = {{
    {BlurArea::kNone, "None", "AREA_NONE"},
    {BlurArea::kOutsideCrop, "Outside Crop", "AREA_OUTSIDE_CROP"},
    {BlurArea::kInsideCrop, "Inside Crop", "AREA_INSIDE_CROP"},
    {BlurArea::kEverywhere, "Everywhere", "AREA_EVERYWHERE"},
}};

// "Blur Quality".
enum class BlurQuality : std::int32_t { kFast, kBalanced, kHigh };

// PlanReduction compares these ids in C++, and the rows name no shader constant. An id that is
// neither kFast nor kHigh plans as kBalanced.
inline constexpr std::array<Option<BlurQuality>, 3> kBlurQualities = {{
    {BlurQuality::kFast, "Fast"},
    {BlurQuality::kBalanced, "Balanced"},
    {BlurQuality::kHigh, "High"},
}};

// "Outside".
enum class Outside : std::int32_t { kCutOut, kKeep };

inline constexpr std::array<Option<Outside>, 2> kOutsides = {{
    {Outside::kCutOut, "Cut Out", "OUTSIDE_CUT_OUT"},
    {Outside::kKeep, "Keep", "OUTSIDE_KEEP"},
}};

// Compares ids with positions while compiling: with the Square and Circle rows swapped, id 2 would
// sit at position 1 and the build stops. Moving an enumerator together with its row still passes,
// though it changes what stored values mean.
static_assert(NumberedInOrder(kShapes) && NumberedInOrder(kShapeFits) && NumberedInOrder(kBlurAreas) &&
              NumberedInOrder(kBlurQualities) && NumberedInOrder(kOutsides));

}  // namespace veilmark
