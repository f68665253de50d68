// fxhost testpicture --out FILE.png [--size WxH]: writes the project's test picture.
#pragma once

#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& TestPictureCommand();

}  // namespace fxhost
