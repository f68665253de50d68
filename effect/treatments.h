// The numbering of the effect's options, in one place. An option's position in its list is its
// id: the value the host stores, the index into these tables and the number the shaders compare
// with (they get the ids as constants generated from these tables, named after the option texts:
// TREATMENT_TILT_SHIFT, SHAPE_STAR_4, AREA_OUTSIDE_CROP, OUTSIDE_KEEP, KERNEL_SMEAR, MASK_SHAPE).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veilmark {

template <class Id>
constexpr std::int32_t IdOf(Id id) {
  return static_cast<std::int32_t>(id);
}

// The pass that makes a treatment's pre-blurred picture: the dual-filter pyramid or one kernel of
// the blur-kernel shader. kNone: the treatment reads the sharp input only.
enum class Kernel : std::int32_t {
  kNone = -1,
  kDualFilter,
  kBox,
  kLensBokeh,
  kZoom,
  kMotion,
  kSpin,
  kFrostedGlass,
  kSmear,
  kHexBokeh,
};

// "Blur Type".
enum class BlurType : std::int32_t {
  kGaussian,
  kBox,
  kLensBokeh,
  kZoom,
  kMotion,
  kSpin,
  kFrostedGlass,
  kPixelate,
  kHexPixelate,
  kProgressive,
  kGlow,
  kTiltShift,
  kIrisFocus,
  kChromatic,
  kSoftFocus,
  kFlutedGlass,
  kRippleGlass,
  kShowerGlass,
  kCrystallize,
  kTiles,
  kLightStreak,
  kSmear,
  kGhost,
  kHexBokeh,
  kTrianglePixelate,
};

struct Treatment {
  BlurType id;
  const char* name;
  Kernel kernel;
  float radiusMultiplier;  // on the base radius, for the pre-pass
  bool cellFromRadius;     // its cell size grows with the radius
  bool showsBlurAsIs;      // the composite shows the pre-blurred picture unchanged
};

inline constexpr std::array<Treatment, 25> kTreatments = {{
    {BlurType::kGaussian, "Gaussian", Kernel::kDualFilter, 1.0f, false, true},
    {BlurType::kBox, "Box", Kernel::kBox, 1.0f, false, true},
    {BlurType::kLensBokeh, "Lens Bokeh", Kernel::kLensBokeh, 1.0f, false, true},
    {BlurType::kZoom, "Zoom", Kernel::kZoom, 1.0f, false, true},
    {BlurType::kMotion, "Motion", Kernel::kMotion, 1.0f, false, true},
    {BlurType::kSpin, "Spin", Kernel::kSpin, 1.0f, false, true},
    {BlurType::kFrostedGlass, "Frosted Glass", Kernel::kFrostedGlass, 1.0f, false, true},
    {BlurType::kPixelate, "Pixelate", Kernel::kNone, 1.0f, false, false},
    {BlurType::kHexPixelate, "Hex Pixelate", Kernel::kNone, 1.0f, false, false},
    {BlurType::kProgressive, "Progressive", Kernel::kDualFilter, 1.0f, false, false},
    {BlurType::kGlow, "Glow", Kernel::kDualFilter, 1.0f, false, false},
    {BlurType::kTiltShift, "Tilt-Shift", Kernel::kDualFilter, 1.0f, false, false},
    {BlurType::kIrisFocus, "Iris Focus", Kernel::kDualFilter, 1.0f, false, false},
    {BlurType::kChromatic, "Chromatic", Kernel::kDualFilter, 0.3f, false, false},
    {BlurType::kSoftFocus, "Soft Focus", Kernel::kDualFilter, 1.0f, false, false},
    {BlurType::kFlutedGlass, "Fluted Glass", Kernel::kDualFilter, 0.35f, false, false},
    {BlurType::kRippleGlass, "Ripple Glass", Kernel::kDualFilter, 0.35f, false, false},
    {BlurType::kShowerGlass, "Shower Glass", Kernel::kDualFilter, 0.45f, false, false},
    {BlurType::kCrystallize, "Crystallize", Kernel::kNone, 1.0f, true, false},
    {BlurType::kTiles, "Tiles", Kernel::kNone, 1.0f, true, false},
    {BlurType::kLightStreak, "Light Streak", Kernel::kMotion, 2.0f, false, false},
    {BlurType::kSmear, "Smear", Kernel::kSmear, 1.5f, false, true},
    {BlurType::kGhost, "Ghost", Kernel::kDualFilter, 0.2f, false, false},
    {BlurType::kHexBokeh, "Hex Bokeh", Kernel::kHexBokeh, 1.0f, false, true},
    {BlurType::kTrianglePixelate, "Triangle Pixelate", Kernel::kNone, 1.0f, true, false},
}};

constexpr const Treatment& TreatmentOf(BlurType type) { return kTreatments[static_cast<std::size_t>(type)]; }

// An option of the other option parameters.
template <class Id>
struct Option {
  Id id;
  const char* name;
};

// "Shape".
enum class Shape : std::int32_t {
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

inline constexpr std::array<Option<Shape>, 21> kShapes = {{
    {Shape::kRectangle, "Rectangle"},
    {Shape::kSquare, "Square"},
    {Shape::kCircle, "Circle"},
    {Shape::kEllipse, "Ellipse"},
    {Shape::kTriangle, "Triangle"},
    {Shape::kDiamond, "Diamond"},
    {Shape::kPentagon, "Pentagon"},
    {Shape::kHexagon, "Hexagon"},
    {Shape::kOctagon, "Octagon"},
    {Shape::kStar4, "Star 4"},
    {Shape::kStar5, "Star 5"},
    {Shape::kStar6, "Star 6"},
    {Shape::kStar8, "Star 8"},
    {Shape::kHeart, "Heart"},
    {Shape::kCross, "Cross"},
    {Shape::kRing, "Ring"},
    {Shape::kArrow, "Arrow"},
    {Shape::kTrapezoid, "Trapezoid"},
    {Shape::kParallelogram, "Parallelogram"},
    {Shape::kRoundedRect, "Rounded Rect"},
    {Shape::kAstroid, "Astroid"},
}};

// "Shape Fit".
enum class ShapeFit : std::int32_t { kStretchToCrop, kKeepRatio };

inline constexpr std::array<Option<ShapeFit>, 2> kShapeFits = {{
    {ShapeFit::kStretchToCrop, "Stretch to Crop"},
    {ShapeFit::kKeepRatio, "Keep Ratio"},
}};

// "Blur Area".
enum class BlurArea : std::int32_t { kNone, kOutsideCrop, kInsideCrop, kEverywhere };

inline constexpr std::array<Option<BlurArea>, 4> kBlurAreas = {{
    {BlurArea::kNone, "None"},
    {BlurArea::kOutsideCrop, "Outside Crop"},
    {BlurArea::kInsideCrop, "Inside Crop"},
    {BlurArea::kEverywhere, "Everywhere"},
}};

// "Blur Quality".
enum class BlurQuality : std::int32_t { kFast, kBalanced, kHigh };

inline constexpr std::array<Option<BlurQuality>, 3> kBlurQualities = {{
    {BlurQuality::kFast, "Fast"},
    {BlurQuality::kBalanced, "Balanced"},
    {BlurQuality::kHigh, "High"},
}};

// "Outside".
enum class Outside : std::int32_t { kCutOut, kKeep };

inline constexpr std::array<Option<Outside>, 2> kOutsides = {{
    {Outside::kCutOut, "Cut Out"},
    {Outside::kKeep, "Keep"},
}};

// The kernels of the pre-pass, for their shader constants.
inline constexpr std::array<Option<Kernel>, 9> kKernels = {{
    {Kernel::kDualFilter, "Dual Filter"},
    {Kernel::kBox, "Box"},
    {Kernel::kLensBokeh, "Lens Bokeh"},
    {Kernel::kZoom, "Zoom"},
    {Kernel::kMotion, "Motion"},
    {Kernel::kSpin, "Spin"},
    {Kernel::kFrostedGlass, "Frosted Glass"},
    {Kernel::kSmear, "Smear"},
    {Kernel::kHexBokeh, "Hex Bokeh"},
}};

// How the composite works out the crop mask: the whole frame inside (every pixel's coverage is
// exactly 1), the rectangle's per-side coverage, or a signed distance to the shape.
enum class MaskPath : std::int32_t { kWholeFrame, kRectangle, kShape };

inline constexpr std::array<Option<MaskPath>, 3> kMaskPaths = {{
    {MaskPath::kWholeFrame, "Whole Frame"},
    {MaskPath::kRectangle, "Rectangle"},
    {MaskPath::kShape, "Shape"},
}};

// The option texts of a table, in option order, as the parameter declaration takes them.
template <class Row, std::size_t N>
constexpr std::array<const char*, N> OptionNames(const std::array<Row, N>& table) {
  std::array<const char*, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = table[i].name;
  return names;
}

// True when every row sits at the position its id names.
template <class Row, std::size_t N>
constexpr bool NumberedInOrder(const std::array<Row, N>& table, std::int32_t first = 0) {
  for (std::size_t i = 0; i < N; ++i) {
    if (IdOf(table[i].id) != first + static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

static_assert(NumberedInOrder(kTreatments) && NumberedInOrder(kShapes) && NumberedInOrder(kShapeFits) &&
              NumberedInOrder(kBlurAreas) && NumberedInOrder(kBlurQualities) && NumberedInOrder(kOutsides) &&
              NumberedInOrder(kKernels) && NumberedInOrder(kMaskPaths));

constexpr std::int32_t kLastBlurType = IdOf(kTreatments.back().id);

}  // namespace veilmark
