// fxhost info PLUGIN: prints the plugin's identity, capabilities and parameters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command.h"
#include "fxhost/plugin_description.h"

namespace fxhost {

int RunInfoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

void WriteDescription(const PluginDescription& description, std::ostream& out);

constexpr Command kInfoCommand{"info", "PLUGIN", "show the plugin's identity, capabilities and parameters",
                               RunInfoCommand};

}  // namespace fxhost
