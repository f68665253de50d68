// Parameter descriptions as a plugin would report them, for tests of what the host does with
// them without a plugin.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fxhost/ffgl/plugin_description.h"

namespace vmtest {

inline fxhost::ParamDescription MakeParam(FFUInt32 index, const std::string& name, FFUInt32 type,
                                          std::vector<std::string> options = {}, float minimum = 0.0f,
                                          float maximum = 1.0f) {
  fxhost::ParamDescription param;
  param.index = index;
  param.name = name;
  param.pluginName = name;
  param.type = type;
  param.options = std::move(options);
  param.minimum = minimum;
  param.maximum = maximum;
  return param;
}

}  // namespace vmtest
