// The signals that end a program run from a terminal, during a render or a preview: Ctrl-C
// (SIGINT), SIGTERM, SIGHUP (a closed terminal, a dropped SSH session), Ctrl-\ (SIGQUIT) and
// SIGXCPU. Each is noted instead of ending fxhost on the spot, which would leave a clip's
// temporary file and its ffmpeg behind, so that the command stops at once, stops its children,
// cleans up and exits as interrupted; waits on a child wake up when one comes. A command that
// has not ended a second after the first signal, or a second signal, ends fxhost at once with
// the same clean-up (abrupt_end.h): a plugin that hangs in a frame cannot keep it running.
#pragma once

namespace fxhost {

constexpr int kExitInterrupted = 255;  // as ffmpeg exits when a signal stops it

// From now on the signals are noted rather than ending the process.
void CatchInterruptions();
bool WasInterrupted();

// A descriptor that turns readable when an interruption comes and stays so, for a wait to wake
// on; -1 before CatchInterruptions and where the platform has none.
int InterruptionDescriptor();

}  // namespace fxhost
