// The Windows form of the interruption's descriptor: an event that is set when Ctrl-C,
// Ctrl-Break or the console's closing comes and stays set, for a wait to wake on.
#pragma once

#include <windows.h>

namespace fxhost {

// nullptr before CatchInterruptions.
HANDLE InterruptionEvent();

}  // namespace fxhost
