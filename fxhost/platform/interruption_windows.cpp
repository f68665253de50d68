#include <csignal>

#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void NoteInterruption(int /*signal*/) { interrupted = 1; }

}  // namespace

void CatchInterruptions() {
  std::signal(SIGINT, NoteInterruption);
  std::signal(SIGTERM, NoteInterruption);
}

bool WasInterrupted() { return interrupted != 0; }

// This build runs no child processes, so nothing waits on one.
int InterruptionDescriptor() { return -1; }

}  // namespace fxhost
