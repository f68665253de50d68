// fxhost preview PLUGIN [--in PICTURE|CLIP] ...: every parameter of the plugin live in a browser,
// served on this machine.
#pragma once

#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& PreviewCommand();

}  // namespace fxhost
