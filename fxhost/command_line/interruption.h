// Ctrl-C (SIGINT) and SIGTERM during a render: noted instead of ending fxhost on the spot, which
// would leave a clip's temporary file behind, so that the render stops at the next frame, cleans
// up and exits as interrupted.
#pragma once

namespace fxhost {

constexpr int kExitInterrupted = 255;  // as ffmpeg exits when a signal stops it

// From now on the two signals are noted rather than ending the process.
void CatchInterruptions();
bool WasInterrupted();

}  // namespace fxhost
