// The Windows build runs no child processes yet, so it reads and writes no video: starting a
// child answers why, and fxhost render stops with that message. Pictures work as everywhere.
#include <process.h>
#include <windows.h>

#include "fxhost/platform/child_process.h"

namespace fxhost {

bool ChildProcessesSupported() { return false; }

long long ThisProcessId() { return _getpid(); }

std::string ThisProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, ChildPipe /*pipe*/, std::string* error) {
  *error = "video is not supported in this build: it cannot run '" + argv[0] +
           "' (render clips with the Linux build; pictures work here)";
  return false;
}

bool ChildProcess::IsRunning() const { return false; }
size_t ChildProcess::Read(std::uint8_t* /*data*/, size_t /*size*/) { return 0; }
ChildOutput ChildProcess::ReadSome(std::uint8_t* /*data*/, size_t /*size*/, std::chrono::milliseconds /*limit*/,
                                   size_t* count) {
  *count = 0;
  return ChildOutput::kEnded;
}
bool ChildProcess::Write(const std::uint8_t* /*data*/, size_t /*size*/) { return false; }

bool ChildProcess::Finish(std::string* failure) {
  *failure = "was not running";
  return false;
}

void ChildProcess::Stop() {}

}  // namespace fxhost
