#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "fxhost/platform/abrupt_end_system.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

struct Crash {
  int signal;
  const char* name;
};
constexpr Crash kCrashes[] = {{SIGABRT, "Aborted"},
                              {SIGSEGV, "Segmentation fault"},
                              {SIGFPE, "Floating point exception"},
                              {SIGILL, "Illegal instruction"}};
constexpr int kStandardError = 2;
// How long an end waits for a killed child to be gone; Windows ends it at once.
constexpr DWORD kReapMilliseconds = 1000;

void (*earlier[std::size(kCrashes)])(int);
volatile std::sig_atomic_t installed = 0;

extern "C" void NoteCrash(int signal) {
  RestoreCrashHandlers();
  for (const Crash& crash : kCrashes) {
    if (crash.signal == signal) OnCrash(signal, crash.name);
  }
  std::raise(signal);
}

// Windows does not tell an exit handler the status.
extern "C" void NoteExit() { OnUnexpectedExit(-1); }

}  // namespace

// A child is noted by its process handle, which fxhost holds until it was waited for.
void KillAndReap(long long child) {
  const HANDLE process = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(child));
  TerminateProcess(process, kExitInterrupted);
  WaitForSingleObject(process, kReapMilliseconds);
}

void RemoveFileAtOnce(const char* path) { std::remove(path); }

void WriteAtOnce(const char* text, std::size_t size) {
  _write(kStandardError, text, static_cast<unsigned>(size));
}

void ExitAtOnce(int status) { _exit(status); }

void InstallExitHandler() {
  static const bool registered = std::atexit(NoteExit) == 0;
  (void)registered;
}

void InstallCrashHandlers() {
  if (installed != 0) return;
  for (std::size_t i = 0; i < std::size(kCrashes); ++i)
    earlier[i] = std::signal(kCrashes[i].signal, NoteCrash);
  installed = 1;
}

void RestoreCrashHandlers() {
  if (installed == 0) return;
  installed = 0;
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) std::signal(kCrashes[i].signal, earlier[i]);
}

}  // namespace fxhost
