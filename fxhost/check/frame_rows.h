// The rows of fxhost check about frames: odd and changing sizes, time going backwards, a
// viewport the host moves, a padded input texture, two instances on one context and instances
// on two contexts in two threads.
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckOddSizes(CheckSession& session);
Findings CheckTimeBackwards(CheckSession& session);
Findings CheckViewport(CheckSession& session);
Findings CheckPaddedInput(CheckSession& session);
Findings CheckTwoInstances(CheckSession& session);
Findings CheckTwoThreads(CheckSession& session);

}  // namespace fxhost
