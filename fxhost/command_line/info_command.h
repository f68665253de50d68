// fxhost info PLUGIN: prints the plugin's identity, capabilities and parameters.
#pragma once

#include <ostream>

#include "fxhost/command_line/command.h"
#include "fxhost/ffgl/plugin_description.h"

namespace fxhost {

const Command& InfoCommand();

void WriteDescription(const PluginDescription& description, std::ostream& out);

}  // namespace fxhost
