#include "fxhost/platform/interruption_windows.h"

#include <atomic>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

// How long a command may take to stop after the first event.
constexpr DWORD kAnswerMilliseconds = 1000;

std::atomic<int> interrupted{0};
std::atomic<HANDLE> wake{nullptr};

// Windows runs the handler on a thread of its own for each event, where it may wait: it gives the
// command a second to end by itself, then ends fxhost; a second event ends it at once. The
// console's closing must not return either, or Windows ends fxhost before its clean-up.
BOOL WINAPI NoteConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (interrupted.exchange(1) != 0) EndInterrupted(Unanswered::kSecondSignal);
  SetEvent(wake.load());
  Sleep(kAnswerMilliseconds);
  EndInterrupted(Unanswered::kTimeLimit);
}

}  // namespace

void CatchInterruptions() {
  if (wake.load() == nullptr) wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(NoteConsoleEvent, TRUE);
}

bool WasInterrupted() { return interrupted != 0; }

// Windows waits on the event instead (interruption_windows.h).
int InterruptionDescriptor() { return -1; }

HANDLE InterruptionEvent() { return wake.load(); }

}  // namespace fxhost
