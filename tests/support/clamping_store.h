// A stand-in for the plugin that fxhost asks what it keeps of a value (fxhost::KeptValue): a value
// store that clamps numbers into their range and option positions into their options, as this
// plugin's store does, so that the settings readers' notes can be tested without a plugin.
#pragma once

#include <algorithm>

#include "fxhost/ffgl/param_assignment.h"

namespace vmtest {

inline fxhost::KeptValue ClampingStore() {
  return [](const fxhost::ParamDescription& param, float value) {
    if (param.type == FF_TYPE_OPTION && !param.options.empty())
      return std::clamp(value, 0.0f, static_cast<float>(param.options.size() - 1));
    if ((param.type == FF_TYPE_STANDARD || param.type == FF_TYPE_RANGED) && param.maximum > param.minimum)
      return std::clamp(value, param.minimum, param.maximum);
    return value;
  };
}

}  // namespace vmtest
