// A plugin's description as JSON, for programs rather than eyes: identity, capabilities and every
// parameter with its group, kind, range, default and option names.
#pragma once

#include <string>

#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

// An object with "plugin", "capabilities" and "parameters" (in index order), indented by two
// spaces. Defaults are typed: a number, an option's name, true or false, a text. Numbers are
// written in their shortest exact form; text that is not UTF-8 has its bad bytes replaced.
std::string DescriptionJson(const PluginDescription& description);

}  // namespace fxhost
