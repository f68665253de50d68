// The rows of fxhost check about the host's GL: objects left behind, errors left pending, and
// the host's state after a frame.
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckGlObjects(CheckSession& session);
Findings CheckGlErrors(CheckSession& session);
Findings CheckHostGlState(CheckSession& session);

}  // namespace fxhost
