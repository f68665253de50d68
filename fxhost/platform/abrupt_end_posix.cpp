/*
 * Catches crash signals and exit() on POSIX and does the clean-up's kill, unlink, write and exit
 * through direct system calls. A crash enters NoteCrash, which puts the earlier actions back, lets
 * OnCrash clean up and report, then raises the signal again; an exit() arrives through NoteExit.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "fxhost/platform/abrupt_end_system.h"

namespace fxhost {
namespace {

// The signals of a crash, as the system names them.
struct Crash {
  int signal;
  const char* name;
};
constexpr Crash kCrashes[] = {{SIGABRT, "Aborted"},
                              {SIGSEGV, "Segmentation fault"},
                              {SIGBUS, "Bus error"},
                              {SIGFPE, "Floating point exception"},
                              {SIGILL, "Illegal instruction"}};

// Matches kCrashes index by index.
struct sigaction earlier[std::size(kCrashes)];
volatile sig_atomic_t installed = 0;

extern "C" void NoteCrash(int signal) {
  const int saved = errno;
  // Comes first, so a further crash during the clean-up goes to the earlier action and not back
  // into this handler.
  RestoreCrashHandlers();
  for (const Crash& crash : kCrashes) {
    if (crash.signal == signal) OnCrash(signal, crash.name);
  }
  // Blocked until this handler returns; then the earlier action (the system's: end the process)
  // takes it, as it does a fault that happens again.
  raise(signal);
  errno = saved;
}

extern "C" void NoteExit(int status, void* /*unused*/) { OnUnexpectedExit(status); }

}  // namespace

void KillAndReap(long long child) {
  const pid_t id = static_cast<pid_t>(child);
  kill(id, SIGKILL);
  // Tries again only when a signal cut the wait short; another error, such as no such child, ends
  // the loop.
  while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void RemoveFileAtOnce(const char* path) { unlink(path); }

void WriteAtOnce(const char* text, std::size_t size) {
  while (size > 0) {
    // write may take only part of the text, so the loop goes on with the rest.
    const ssize_t written = write(STDERR_FILENO, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

void ExitAtOnce(int status) { _exit(status); }

void InstallExitHandler() {
  // A static initializer runs once, so later commands do not register the handler again.
  static const bool registered = on_exit(NoteExit, nullptr) == 0;
  (void)registered;
}

void InstallCrashHandlers() {
  // A second installation would save NoteCrash as its own earlier action, and restoring would then
  // never remove it.
  if (installed != 0) return;
  struct sigaction action {};
  action.sa_handler = NoteCrash;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) sigaction(kCrashes[i].signal, &action, &earlier[i]);
  installed = 1;
}

void RestoreCrashHandlers() {
  if (installed == 0) return;
  installed = 0;
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) sigaction(kCrashes[i].signal, &earlier[i], nullptr);
}

}  // namespace fxhost
