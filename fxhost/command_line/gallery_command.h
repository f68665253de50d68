// fxhost gallery PLUGIN --in PICTURE.png --out SHEET.png --vary "Name" ...: renders the picture
// once per value of one parameter and lays the frames out as a labelled contact sheet.
#pragma once

#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& GalleryCommand();

}  // namespace fxhost
