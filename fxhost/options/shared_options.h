// The options that every command drawing through a plugin takes alike: a preset, settings and the
// memory budget.
#pragma once

#include "fxhost/options/option_description.h"

namespace fxhost {

extern const OptionDescription kSetOption;
extern const OptionDescription kPresetOption;
extern const OptionDescription kMemoryOption;

}  // namespace fxhost
