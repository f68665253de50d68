// The parameter values of one instance, read by the indices its constructor stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect/param_indices.h"
#include "fx/param_reading.h"

namespace veilmark {

struct ParamView {
  const std::vector<float>& values;
  const ParamIndices& at;

  float Value(std::int32_t index) const { return values[static_cast<std::size_t>(index)]; }
  std::int32_t Option(std::int32_t index) const { return fx::OptionIndex(Value(index)); }
  bool On(std::int32_t index) const { return fx::IsOn(Value(index)); }
};

}  // namespace veilmark
