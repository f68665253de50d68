// Clamping of parameter values, shared by the value store and the frame processing.
#pragma once

#include <cstddef>

namespace fx {

inline float Clamp01(float x) {
  if (x < 0.0f) return 0.0f;
  if (x > 1.0f) return 1.0f;
  return x;
}

// A range whose maximum does not exceed its minimum leaves the value alone.
inline float ClampToRange(float value, float minimum, float maximum) {
  if (!(maximum > minimum)) return value;
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// An option's position stays within its elements; without elements the value is kept.
inline float ClampToOptions(float value, std::size_t optionCount) {
  if (optionCount == 0) return value;
  const float last = static_cast<float>(optionCount - 1);
  const float limited = value < last ? value : last;
  return limited > 0.0f ? limited : 0.0f;
}

}  // namespace fx
