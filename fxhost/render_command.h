// fxhost render PLUGIN --in PICTURE.png --out RESULT.png ...: runs the plugin on a picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command.h"

namespace fxhost {

// Has to come before kRenderCommand, which stores this function's address as its last value; a
// changed signature must still match that field of Command.
int RunRenderCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// A constexpr constant at namespace scope, so each source file that includes this header gets its
// own copy and no separate definition is needed. The adjacent literals join into three strings:
// name, usage and help. Given this command, ReadRenderInputs starts its messages with the name, as
// "fxhost render: ".
constexpr Command kRenderCommand{
    "render",
    "PLUGIN --in PICTURE.png --out RESULT.png [--size WxH] [--set \"Name=value\"]... [--frames N] [--fps F]",
    "run the plugin on a picture and write the last frame as a PNG.\n"
    "      --size WxH   output and viewport size (default: the picture's size; the picture is stretched)\n"
    "      --set        a parameter by its exact name (see fxhost info): an option by name or index,\n"
    "                   a boolean as on or off, a colour group by its first name as #rrggbb or\n"
    "                   #rrggbbaa (alpha unchanged when not given), anything else as a number\n"
    "      --frames N   frames to run (default 1); host time advances 1/F per frame and frames are\n"
    "      --fps F      paced in real time at F per second (default 60), so animation runs as live\n"
    "      The input texture is allocated at the next power of two in each dimension, padded with\n"
    "      magenta, as hosts pad textures. Pictures enter premultiplied by their alpha; the result\n"
    "      is written with straight alpha.",
    RunRenderCommand};

}  // namespace fxhost
