// Ctrl-C (SIGINT) and SIGTERM during a render: noted instead of ending fxhost on the spot, which
// would leave a clip's temporary file and its ffmpeg behind, so that the render stops at once,
// stops its children, cleans up and exits as interrupted. Waits on a child wake up when one comes.
#pragma once

namespace fxhost {

constexpr int kExitInterrupted = 255;  // as ffmpeg exits when a signal stops it

// From now on the two signals are noted rather than ending the process.
void CatchInterruptions();
bool WasInterrupted();

// A descriptor that turns readable when an interruption comes and stays so, for a wait to wake
// on; -1 before CatchInterruptions and where the platform has none.
int InterruptionDescriptor();

}  // namespace fxhost
