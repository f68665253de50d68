/*
 * The handler only sets a flag for other code to poll; volatile sig_atomic_t is a type a handler
 * may write.
 */
#include "fxhost/command_line/interruption.h"

#include <csignal>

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

}  // namespace fxhost
