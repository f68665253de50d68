// The rows of fxhost check about frames: odd and changing sizes, time going backwards, a
// viewport the host moves, a padded input texture.
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckOddSizes(CheckSession& session);
Findings CheckTimeBackwards(CheckSession& session);
Findings CheckViewport(CheckSession& session);
Findings CheckPaddedInput(CheckSession& session);

}  // namespace fxhost
