// Which branches of the composite shader a frame takes: the selectors a specialised composite
// program fixes at compile time. Decided from the frame's settings, with every selector that
// cannot change the picture set to one value, so that frames that draw alike share a program (the
// program cache knows a program by its definitions).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effect/frame_settings.h"
#include "effect/option_lists.h"
#include "effect/option_table.h"
#include "effect/treatments.h"

namespace veilmark {

// How the composite works out the crop mask: the whole frame inside (every pixel's coverage is
// exactly 1), the rectangle's per-side coverage, or a signed distance to the shape.
enum class MaskPath : std::int32_t { kWholeFrame, kRectangle, kShape };

inline constexpr std::array<Option<MaskPath>, 3> kMaskPaths = {{
    {MaskPath::kWholeFrame, "Whole Frame", "MASK_WHOLE_FRAME"},
    {MaskPath::kRectangle, "Rectangle", "MASK_RECTANGLE"},
    {MaskPath::kShape, "Shape", "MASK_SHAPE"},
}};

static_assert(NumberedInOrder(kMaskPaths));

struct CompositeKey {
  MaskPath mask;
  std::int32_t shape;  // on the shape path only, as are stretch and snap
  bool stretch;
  bool snap;
  bool invert;
  BlurArea area;       // where a treatment shows
  bool treated;        // the treated picture is computed
  BlurType treatment;  // treatments that show the pre-blurred picture as it is share Gaussian's
  bool look;
  Outside outside;
};

CompositeKey KeyOf(const FrameSettings& frame);

// True when the frame draws the input picture unchanged: the crop covers the whole frame, nothing
// is inverted and no treatment shows.
bool ShowsInputUnchanged(const CompositeKey& key);

// The preprocessor constants that specialise the composite text for the key.
std::string Definitions(const CompositeKey& key);

}  // namespace veilmark
