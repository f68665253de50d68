#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
// How long a command may take to stop after the first signal.
constexpr std::chrono::milliseconds kAnswerTime{1000};

volatile std::sig_atomic_t interrupted = 0;
// A pipe that the handler writes a byte into and nobody reads: once written it stays readable.
int wakeEnds[2] = {-1, -1};
// A byte per signal for the watchdog, which reads them.
int watchEnds[2] = {-1, -1};

void WriteByte(int descriptor) {
  const char byte = 1;
  if (descriptor >= 0 && write(descriptor, &byte, 1) < 0) {
    // Full already: it is readable, which is all a wait needs.
  }
}

extern "C" void NoteInterruption(int /*signal*/) {
  const int saved = errno;
  interrupted = 1;
  WriteByte(wakeEnds[1]);
  WriteByte(watchEnds[1]);
  errno = saved;
}

// Waits for the first signal, then gives the command a second to end by itself; at a second
// signal, or when the time is up, it ends fxhost.
void Watch() {
  sigset_t caught;
  sigemptyset(&caught);
  for (const int signal : kCaught) sigaddset(&caught, signal);
  pthread_sigmask(SIG_BLOCK, &caught, nullptr);
  pollfd signalled{watchEnds[0], POLLIN, 0};
  while (poll(&signalled, 1, -1) <= 0) {
  }
  char byte = 0;
  if (read(watchEnds[0], &byte, 1) < 0) {
    // Readable means a byte is there.
  }
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) EndInterrupted(Unanswered::kTimeLimit);
    if (poll(&signalled, 1, static_cast<int>(left.count())) > 0) EndInterrupted(Unanswered::kSecondSignal);
  }
}

bool OpenPipe(int ends[2]) { return pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0; }

}  // namespace

void CatchInterruptions() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (!OpenPipe(wakeEnds)) wakeEnds[0] = wakeEnds[1] = -1;
    if (OpenPipe(watchEnds)) std::thread(Watch).detach();
  });
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  // Other calls carry on as before; the waits on children poll the pipe as well.
  action.sa_flags = SA_RESTART;
  for (const int signal : kCaught) sigaction(signal, &action, nullptr);
  // Progress written to a closed pipe fails instead of ending fxhost.
  std::signal(SIGPIPE, SIG_IGN);
}

bool WasInterrupted() { return interrupted != 0; }

int InterruptionDescriptor() { return wakeEnds[0]; }

}  // namespace fxhost
