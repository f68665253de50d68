// The options of fxhost render, each defined once: the command's table and its readers use them,
// and so does the preview page's "Copy command", which writes render lines. The options that
// every drawing command shares (--preset, --set, --max-memory) are in shared_options.h.
#pragma once

#include "fxhost/options/option_description.h"

namespace fxhost {

extern const OptionDescription kRenderInOption;
extern const OptionDescription kRenderOutOption;
extern const OptionDescription kRenderSizeOption;
extern const OptionDescription kRenderStartOption;
extern const OptionDescription kRenderDurationOption;
extern const OptionDescription kRenderFramesOption;
extern const OptionDescription kRenderFpsOption;
extern const OptionDescription kRenderCodecOption;
extern const OptionDescription kRenderVideoOption;
extern const OptionDescription kRenderAudioOption;
extern const OptionDescription kRenderKeepGoingOption;
extern const OptionDescription kRenderQuietOption;

}  // namespace fxhost
