// Which branches of the composite shader a frame takes: the selectors a specialised composite
// program fixes at compile time. Worked out from the frame's uniforms, with every selector that
// cannot change the picture set to one value, so that frames that draw alike share a program.
#pragma once

#include <cstdint>
#include <string>

#include "effect/frame_uniforms.h"
#include "effect/treatments.h"

namespace veilmark {

struct CompositeKey {
  MaskPath mask;
  std::int32_t shape;  // on the shape path only, as are fit and snap
  std::int32_t fit;
  std::int32_t snap;
  std::int32_t invert;
  std::int32_t area;       // a BlurArea id
  std::int32_t hasBlur;    // 1: the treated picture is computed
  std::int32_t treatment;  // a BlurType id; treatments that show the pre-blurred picture as it is share one
  std::int32_t look;
  std::int32_t outside;  // an Outside id

  bool operator==(const CompositeKey& other) const;
  bool operator!=(const CompositeKey& other) const { return !(*this == other); }
};

CompositeKey KeyOf(const CompositeUniforms& u);

// True when the frame draws the input picture unchanged: the crop covers the whole frame, nothing
// is inverted and no treatment shows inside.
bool ShowsInputUnchanged(const CompositeKey& key);

// The preprocessor constants that specialise the composite text for the key.
std::string Definitions(const CompositeKey& key);

}  // namespace veilmark
