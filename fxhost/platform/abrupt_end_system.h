// What the abrupt ends of abrupt_end.h need of the system, one file per platform, and what the
// platform's handlers call back. Everything here is safe in a signal handler.
#pragma once

#include <cstddef>

namespace fxhost {

// Kills the child (the strongest way there is) and waits for it.
void KillAndReap(long long child);
void RemoveFileAtOnce(const char* path);
// To standard error, unbuffered.
void WriteAtOnce(const char* text, std::size_t size);
[[noreturn]] void ExitAtOnce(int status);

// The exit handler is installed once for the process; the crash handlers while a command runs,
// each signal's earlier action kept and put back.
void InstallExitHandler();
void InstallCrashHandlers();
void RestoreCrashHandlers();

// Called by the handlers: an exit() with its status (-1 where the platform does not tell it),
// which ends fxhost when it came during a command; a crash by `signal`, named `name`, after
// which the handler lets the crash go on.
void OnUnexpectedExit(int status);
void OnCrash(int signal, const char* name);

}  // namespace fxhost
