// The options that every command drawing through a plugin takes alike: a preset, settings and the
// memory budget; and --then, which chains a plugin to the one before it.
#pragma once

#include "fxhost/options/option_description.h"

namespace fxhost {

extern const OptionDescription kSetOption;
extern const OptionDescription kPresetOption;
extern const OptionDescription kMemoryOption;
// Starts the next plugin of a chain; the plugin's own options (--preset, --set) that follow it
// are that plugin's.
extern const OptionDescription kThenOption;

}  // namespace fxhost
