#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/child_error_lines.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/error_text_windows.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/interruption_windows.h"
#include "fxhost/platform/program_location.h"
#include "fxhost/platform/windows_command_line.h"

namespace fxhost {
namespace {

constexpr DWORD kPipeBytes = 1 << 16;
// The status of a child that Stop ended.
constexpr UINT kStoppedStatus = 1;
// How long a cancelled transfer may take to let go of fxhost's buffer.
constexpr DWORD kCancelMilliseconds = 100;
// Statuses from here up are the system's exception codes: the child crashed.
constexpr DWORD kFirstException = 0xC0000000;

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t AsValue(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

void CloseOne(std::intptr_t* handle) {
  if (*handle != -1) CloseHandle(AsHandle(*handle));
  *handle = -1;
}

// fxhost's texts are in the system's code page, as its file calls (the A forms) take them.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), count);
  return wide;
}

// Every child is in one job that ends them all when its last handle, fxhost's, closes: when
// fxhost ends, however it ends, even killed from the task manager.
HANDLE ChildrenJob() {
  static const HANDLE job = [] {
    const HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return made;
  }();
  return job;
}

// A pipe between fxhost and the child. fxhost's end does overlapped input and output, so that a
// read or a write waits beside the interruption's event and a stalled child cannot hold an
// interrupted fxhost; an anonymous pipe cannot, so this one has a name of its own, made for one
// local client that fxhost opens at once.
bool MakePipe(ChildPipe pipe, HANDLE* ours, HANDLE* theirs, DWORD* failure) {
  static std::atomic<unsigned> made{0};
  const std::wstring name =
      L"\\\\.\\pipe\\fxhost-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
  const bool fromChild = pipe == ChildPipe::kFromChild;
  *ours = CreateNamedPipeW(name.c_str(),
                           (fromChild ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND) | FILE_FLAG_OVERLAPPED |
                               FILE_FLAG_FIRST_PIPE_INSTANCE,
                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                           kPipeBytes, kPipeBytes, 0, nullptr);
  if (*ours == INVALID_HANDLE_VALUE) {
    *failure = GetLastError();
    return false;
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  *theirs = CreateFileW(
      name.c_str(), fromChild ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ | FILE_WRITE_ATTRIBUTES,
      0, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*theirs != INVALID_HANDLE_VALUE) return true;
  *failure = GetLastError();
  CloseHandle(*ours);
  return false;
}

// The child's standard error: a temporary file that goes when its last handle closes, with an
// inheritable copy for the child.
bool OpenErrorFile(HANDLE* ours, HANDLE* theirs, DWORD* failure) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"fxh", 0, name) == 0) {
    *failure = GetLastError();
    return false;
  }
  *ours =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (*ours == INVALID_HANDLE_VALUE) {
    *failure = GetLastError();
    DeleteFileW(name);
    return false;
  }
  if (DuplicateHandle(GetCurrentProcess(), *ours, GetCurrentProcess(), theirs, 0, TRUE,
                      DUPLICATE_SAME_ACCESS))
    return true;
  *failure = GetLastError();
  CloseHandle(*ours);
  return false;
}

// The last lines of the ended child's standard error; the file is closed.
std::string TakeErrorOutput(std::intptr_t* errorFile) {
  std::string text;
  LARGE_INTEGER size{};
  if (*errorFile != -1 && GetFileSizeEx(AsHandle(*errorFile), &size) && size.QuadPart > 0) {
    const long long start = std::max<long long>(0, size.QuadPart - static_cast<long long>(kChildErrorBytes));
    text.resize(static_cast<size_t>(size.QuadPart - start));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(start);
    at.OffsetHigh = static_cast<DWORD>(start >> 32);
    DWORD count = 0;
    if (!ReadFile(AsHandle(*errorFile), text.data(), static_cast<DWORD>(text.size()), &count, &at)) count = 0;
    text.resize(count);
  }
  CloseOne(errorFile);
  return LastLines(text);
}

// Ends the child at once and waits until it has.
void Terminate(HANDLE process) {
  TerminateProcess(process, kStoppedStatus);
  WaitForSingleObject(process, INFINITE);
}

// Moves up to `size` bytes through the pipe to or from the child `process`, waiting at most
// `limit` milliseconds; *count says how many moved. kQuiet when the time ran out or an
// interruption came first: the transfer is then cancelled and, should the cancel not take at
// once, the child is ended (which a caller that gives up on it does anyway), so that the transfer
// ends. Either way the buffer and the OVERLAPPED are free again when this returns.
ChildOutput Transfer(HANDLE pipe, HANDLE process, bool reading, std::uint8_t* data, size_t size, DWORD limit,
                     DWORD* count) {
  // One event per thread for its transfers, which wait for each to end.
  thread_local const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED transfer{};
  transfer.hEvent = done;
  *count = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
  const BOOL started = reading ? ReadFile(pipe, data, chunk, nullptr, &transfer)
                               : WriteFile(pipe, data, chunk, nullptr, &transfer);
  if (!started && GetLastError() != ERROR_IO_PENDING) return ChildOutput::kEnded;
  const HANDLE waits[2] = {done, InterruptionEvent()};
  const DWORD waited = WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE, limit);
  if (waited != WAIT_OBJECT_0) {
    CancelIoEx(pipe, &transfer);
    if (WaitForSingleObject(done, kCancelMilliseconds) != WAIT_OBJECT_0) Terminate(process);
    GetOverlappedResult(pipe, &transfer, count, TRUE);
    return *count > 0 ? ChildOutput::kArrived : ChildOutput::kQuiet;
  }
  return GetOverlappedResult(pipe, &transfer, count, FALSE) && *count > 0 ? ChildOutput::kArrived
                                                                           : ChildOutput::kEnded;
}

std::string Ending(DWORD status) {
  if (status < kFirstException) return "exited with status " + std::to_string(status);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  return std::string("crashed (exception ") + code + ")";
}

// Children start one at a time, so that the handles one inherits are its own alone.
std::mutex starting;

}  // namespace

long long ThisProcessId() { return GetCurrentProcessId(); }

std::string ThisProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, ChildPipe pipe, std::string* error) {
  Stop();
  errorOutput_.clear();
  const std::string cannot = "cannot run '" + argv[0] + "': ";
  std::string program;
  std::string reason;
  if (!LocateOnPath(argv[0], &program, &reason)) {
    *error = cannot + reason;
    return false;
  }
  const std::lock_guard<std::mutex> lock(starting);
  HANDLE ours = INVALID_HANDLE_VALUE;
  HANDLE theirs = INVALID_HANDLE_VALUE;
  HANDLE errorOurs = INVALID_HANDLE_VALUE;
  HANDLE errorTheirs = INVALID_HANDLE_VALUE;
  DWORD failure = 0;
  if (!OpenErrorFile(&errorOurs, &errorTheirs, &failure)) {
    *error = cannot + WindowsErrorText(failure);
    return false;
  }
  errorFile_ = AsValue(errorOurs);
  if (!MakePipe(pipe, &ours, &theirs, &failure)) {
    *error = cannot + WindowsErrorText(failure);
    CloseHandle(errorTheirs);
    CloseOne(&errorFile_);
    return false;
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const bool fromChild = pipe == ChildPipe::kFromChild;
  const HANDLE empty = CreateFileW(L"NUL", fromChild ? GENERIC_READ : GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = fromChild ? empty : theirs;
  startup.hStdOutput = fromChild ? theirs : empty;
  startup.hStdError = errorTheirs;
  std::wstring commandLine = Wide(WindowsCommandLine(argv));
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing it starts escapes the job.
  const bool started = CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process) != FALSE;
  failure = GetLastError();
  CloseHandle(theirs);
  CloseHandle(errorTheirs);
  if (empty != INVALID_HANDLE_VALUE) CloseHandle(empty);
  pipe_ = AsValue(ours);
  if (!started) {
    *error = cannot + WindowsErrorText(failure);
    CloseOne(&pipe_);
    CloseOne(&errorFile_);
    return false;
  }
  // Where fxhost itself runs in a job that forbids another, its children still end with it by
  // the abrupt end's clean-up.
  AssignProcessToJobObject(ChildrenJob(), process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  id_ = AsValue(process.hProcess);
  NoteChild(id_);
  return true;
}

bool ChildProcess::IsRunning() const { return id_ != 0; }

size_t ChildProcess::Read(std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ != -1 && !WasInterrupted()) {
    DWORD count = 0;
    Transfer(AsHandle(pipe_), AsHandle(static_cast<std::intptr_t>(id_)), true, data + done, size - done, INFINITE,
             &count);
    if (count == 0) break;
    done += count;
  }
  return done;
}

ChildOutput ChildProcess::ReadSome(std::uint8_t* data, size_t size, std::chrono::milliseconds limit,
                                   size_t* count) {
  *count = 0;
  if (pipe_ == -1) return ChildOutput::kEnded;
  DWORD moved = 0;
  const ChildOutput output =
      Transfer(AsHandle(pipe_), AsHandle(static_cast<std::intptr_t>(id_)), true, data, size,
               static_cast<DWORD>(std::clamp<long long>(limit.count(), 0, MAXDWORD - 1)), &moved);
  *count = moved;
  return output;
}

bool ChildProcess::Write(const std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ != -1 && !WasInterrupted()) {
    DWORD count = 0;
    Transfer(AsHandle(pipe_), AsHandle(static_cast<std::intptr_t>(id_)), false, const_cast<std::uint8_t*>(data + done),
             size - done, INFINITE, &count);
    if (count == 0) return false;
    done += count;
  }
  return done == size;
}

bool ChildProcess::Finish(std::string* failure) {
  CloseOne(&pipe_);
  if (id_ == 0) {
    *failure = "was not running";
    return false;
  }
  const HANDLE process = AsHandle(static_cast<std::intptr_t>(id_));
  const HANDLE waits[2] = {process, InterruptionEvent()};
  const DWORD waited = WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE, INFINITE);
  const DWORD waitError = GetLastError();
  const bool interrupted = waited == WAIT_OBJECT_0 + 1;
  if (waited != WAIT_OBJECT_0) Terminate(process);
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  ForgetChild(id_);
  CloseHandle(process);
  id_ = 0;
  errorOutput_ = TakeErrorOutput(&errorFile_);
  if (waited == WAIT_FAILED) {
    *failure = "could not be waited for: " + WindowsErrorText(waitError);
    return false;
  }
  if (interrupted) {
    *failure = "was stopped, since fxhost was interrupted";
    return false;
  }
  if (status == 0) return true;
  *failure = Ending(status);
  return false;
}

void ChildProcess::Stop() {
  CloseOne(&pipe_);
  if (id_ == 0) return;
  const HANDLE process = AsHandle(static_cast<std::intptr_t>(id_));
  Terminate(process);
  ForgetChild(id_);
  CloseHandle(process);
  id_ = 0;
  errorOutput_ = TakeErrorOutput(&errorFile_);
}

}  // namespace fxhost
