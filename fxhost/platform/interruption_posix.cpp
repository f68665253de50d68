#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

volatile std::sig_atomic_t interrupted = 0;
// A pipe that the handler writes a byte into and nobody reads: once written it stays readable.
int wakeEnds[2] = {-1, -1};

extern "C" void NoteInterruption(int /*signal*/) {
  const int saved = errno;
  interrupted = 1;
  const char byte = 1;
  if (wakeEnds[1] >= 0 && write(wakeEnds[1], &byte, 1) < 0) {
    // Full already: it is readable, which is all a wait needs.
  }
  errno = saved;
}

}  // namespace

void CatchInterruptions() {
  if (wakeEnds[0] < 0 && pipe2(wakeEnds, O_CLOEXEC | O_NONBLOCK) != 0) wakeEnds[0] = wakeEnds[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  // Other calls carry on as before; the waits on children poll the pipe as well.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool WasInterrupted() { return interrupted != 0; }

int InterruptionDescriptor() { return wakeEnds[0]; }

}  // namespace fxhost
