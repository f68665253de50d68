// The treatments of "Blur Type", one row each: everything the effect knows about a treatment
// beside its GLSL. The number of options the host sees, the shader constants, the pre-pass the
// frame plans, the cell size and the composite program's key all follow the rows.
//
// Adding a treatment:
// 1. its BlurType below and its row at the end of kTreatments (an id is what hosts store in
// their compositions: rows are never reordered; the static_assert at the end checks the order);
// 2. its branch in effected() of the composite shader (shaders/composite.cpp), compared with the
// row's constant (a treatment that reads the input at a point of its own: isCellTreatment and
// cellPoint; one that reads the pre-blurred picture beside the pixel: readsAside and asideOffset);
// 3. the number of blur types in the plugin's description (effect/plugin_registration.cpp), which
// a static_assert there holds against this table.
// A treatment that needs a new blur-kernel pass also adds its Kernel, its row in kKernels and its
// branch in the blur-kernel shader (shaders/blur_kernel.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "effect/option_table.h"

namespace veilmark {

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

// The kernels, for their shader constants.
inline constexpr std::array<Option<Kernel>, 9> kKernels = {{
    {Kernel::kDualFilter, "Dual Filter", "KERNEL_DUAL_FILTER"},
    {Kernel::kBox, "Box", "KERNEL_BOX"},
    {Kernel::kLensBokeh, "Lens Bokeh", "KERNEL_LENS_BOKEH"},
    {Kernel::kZoom, "Zoom", "KERNEL_ZOOM"},
    {Kernel::kMotion, "Motion", "KERNEL_MOTION"},
    {Kernel::kSpin, "Spin", "KERNEL_SPIN"},
    {Kernel::kFrostedGlass, "Frosted Glass", "KERNEL_FROSTED_GLASS"},
    {Kernel::kSmear, "Smear", "KERNEL_SMEAR"},
    {Kernel::kHexBokeh, "Hex Bokeh", "KERNEL_HEX_BOKEH"},
}};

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

// The cell size of the cell treatments: from "Blur Scale" alone, or grown with the blur radius.
enum class CellRule : std::int32_t { kScale, kScaleAndRadius };

struct Treatment {
  BlurType id;
  const char* name;      // the option text the host shows
  const char* constant;  // the GLSL constant its branch of the composite compares with
  Kernel kernel;
  float radiusFactor;  // the pre-pass radius over the base radius
  float kernelScale;   // the part of the pre-pass radius a blur-kernel pass reaches (its uR)
  CellRule cellRule;
  bool showsBlurAsIs;  // the composite shows the pre-blurred picture unchanged
};

inline constexpr std::array kTreatments = {
    // clang-format off
    //        id                           option text          GLSL constant
    //        kernel                 radius  kernel  cell rule                  shows the
    //                               factor  scale                              blur as is
    Treatment{BlurType::kGaussian,         "Gaussian",          "TREATMENT_GAUSSIAN",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kBox,              "Box",               "TREATMENT_BOX",
              Kernel::kBox,          1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kLensBokeh,        "Lens Bokeh",        "TREATMENT_LENS_BOKEH",
              Kernel::kLensBokeh,    1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kZoom,             "Zoom",              "TREATMENT_ZOOM",
              Kernel::kZoom,         1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kMotion,           "Motion",            "TREATMENT_MOTION",
              Kernel::kMotion,       1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kSpin,             "Spin",              "TREATMENT_SPIN",
              Kernel::kSpin,         1.0f,   0.5f,   CellRule::kScale,          true},
    Treatment{BlurType::kFrostedGlass,     "Frosted Glass",     "TREATMENT_FROSTED_GLASS",
              Kernel::kFrostedGlass, 1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kPixelate,         "Pixelate",          "TREATMENT_PIXELATE",
              Kernel::kNone,         1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kHexPixelate,      "Hex Pixelate",      "TREATMENT_HEX_PIXELATE",
              Kernel::kNone,         1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kProgressive,      "Progressive",       "TREATMENT_PROGRESSIVE",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kGlow,             "Glow",              "TREATMENT_GLOW",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kTiltShift,        "Tilt-Shift",        "TREATMENT_TILT_SHIFT",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kIrisFocus,        "Iris Focus",        "TREATMENT_IRIS_FOCUS",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kChromatic,        "Chromatic",         "TREATMENT_CHROMATIC",
              Kernel::kDualFilter,   0.3f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kSoftFocus,        "Soft Focus",        "TREATMENT_SOFT_FOCUS",
              Kernel::kDualFilter,   1.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kFlutedGlass,      "Fluted Glass",      "TREATMENT_FLUTED_GLASS",
              Kernel::kDualFilter,   0.35f,  1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kRippleGlass,      "Ripple Glass",      "TREATMENT_RIPPLE_GLASS",
              Kernel::kDualFilter,   0.35f,  1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kShowerGlass,      "Shower Glass",      "TREATMENT_SHOWER_GLASS",
              Kernel::kDualFilter,   0.45f,  1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kCrystallize,      "Crystallize",       "TREATMENT_CRYSTALLIZE",
              Kernel::kNone,         1.0f,   1.0f,   CellRule::kScaleAndRadius, false},
    Treatment{BlurType::kTiles,            "Tiles",             "TREATMENT_TILES",
              Kernel::kNone,         1.0f,   1.0f,   CellRule::kScaleAndRadius, false},
    Treatment{BlurType::kLightStreak,      "Light Streak",      "TREATMENT_LIGHT_STREAK",
              Kernel::kMotion,       2.0f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kSmear,            "Smear",             "TREATMENT_SMEAR",
              Kernel::kSmear,        1.5f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kGhost,            "Ghost",             "TREATMENT_GHOST",
              Kernel::kDualFilter,   0.2f,   1.0f,   CellRule::kScale,          false},
    Treatment{BlurType::kHexBokeh,         "Hex Bokeh",         "TREATMENT_HEX_BOKEH",
              Kernel::kHexBokeh,     1.0f,   1.0f,   CellRule::kScale,          true},
    Treatment{BlurType::kTrianglePixelate, "Triangle Pixelate", "TREATMENT_TRIANGLE_PIXELATE",
              Kernel::kNone,         1.0f,   1.0f,   CellRule::kScaleAndRadius, false},
    // clang-format on
};

static_assert(NumberedInOrder(kTreatments) && NumberedInOrder(kKernels));

constexpr std::int32_t kLastBlurType = static_cast<std::int32_t>(kTreatments.size()) - 1;

constexpr const Treatment& TreatmentOf(BlurType type) { return kTreatments[static_cast<std::size_t>(type)]; }

}  // namespace veilmark
