// fxhost testpicture --out FILE.png [--size WxH]: writes the project's test picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command.h"

namespace fxhost {

int RunTestPictureCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

constexpr Command kTestPictureCommand{
    "testpicture", "--out FILE.png [--size WxH]",
    "write the test picture (bars, ramp, grid, shapes, highlights, hues; default 1280x720)",
    RunTestPictureCommand};

}  // namespace fxhost
