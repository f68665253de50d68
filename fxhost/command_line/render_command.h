// fxhost render PLUGIN --in PICTURE.png --out RESULT.png ...: runs the plugin on a picture.
#pragma once

#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& RenderCommand();

}  // namespace fxhost
