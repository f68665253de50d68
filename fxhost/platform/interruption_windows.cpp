#include <chrono>
#include <csignal>
#include <thread>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

constexpr std::chrono::milliseconds kAnswerTime{1000};

volatile std::sig_atomic_t interrupted = 0;

// Windows runs this on a thread of its own, where it may wait; the system puts the default back
// before each call, so it catches the next one again.
extern "C" void NoteInterruption(int signal) {
  if (interrupted != 0) EndInterrupted(Unanswered::kSecondSignal);
  interrupted = 1;
  std::signal(signal, NoteInterruption);
  std::thread([] {
    std::this_thread::sleep_for(kAnswerTime);
    EndInterrupted(Unanswered::kTimeLimit);
  }).detach();
}

}  // namespace

void CatchInterruptions() {
  std::signal(SIGINT, NoteInterruption);
  std::signal(SIGTERM, NoteInterruption);
}

bool WasInterrupted() { return interrupted != 0; }

// This build runs no child processes, so nothing waits on one.
int InterruptionDescriptor() { return -1; }

}  // namespace fxhost
