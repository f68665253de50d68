// fxhost preset PLUGIN [--preset FILE] [--set ...] --out FILE: writes a preset with every
// parameter's value as an instance holds it after the settings.
#pragma once

#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& PresetCommand();

}  // namespace fxhost
