// How the effect turns stored parameter values into options and switches.
#pragma once

#include <cmath>
#include <cstdint>

namespace fx {

// Options are stored as their position as a float; halves round away from zero.
inline std::int32_t OptionIndex(float value) { return static_cast<std::int32_t>(std::lround(value)); }

inline bool IsOn(float value) { return value > 0.5f; }

}  // namespace fx
