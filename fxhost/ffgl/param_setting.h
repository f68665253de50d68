// One value a host sends to one parameter (code 8).
#pragma once

#include "host/ffgl_records.h"

namespace fxhost {

struct ParamSetting {
  FFUInt32 index = 0;
  float value = 0.0f;
};

}  // namespace fxhost
