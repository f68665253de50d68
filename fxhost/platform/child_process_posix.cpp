#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/child_error_lines.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/program_location.h"
#include "fxhost/platform/temporary_file.h"

extern char** environ;

namespace fxhost {
namespace {

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
// How often a wait for a child's end looks again, unless an interruption wakes it first.
constexpr int kWaitStepMilliseconds = 10;
// How long a child asked to stop (SIGTERM) may take before it is killed (SIGKILL).
constexpr std::chrono::milliseconds kStopGrace{200};
// How a child ends that could not run its program, as a shell's command that is not found.
constexpr int kExitStartFailure = 127;

template <typename Descriptor>
void CloseDescriptor(Descriptor* descriptor) {
  if (*descriptor >= 0) close(static_cast<int>(*descriptor));
  *descriptor = -1;
}

// Runs in the forked child until exec, so it calls only what is safe there. The child's streams:
// the pipe's child end on standard input or output, /dev/null on the other, the error file on
// standard error. Signal handling starts at the defaults, since fxhost ignores SIGPIPE and exec
// keeps ignored signals ignored. The child is killed when fxhost ends, even by SIGKILL, which
// no handler sees: an encoder left alone would finish a partial clip. The signal comes when the
// thread that started the child ends, which is why a child's owner waits for it on that thread.
[[noreturn]] void BecomeChild(const char* program, char* const* arguments, int piped, int childEnd, int other,
                              int nullFile, int errorFile, pid_t parent, int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // fxhost may have ended before the request above was made.
  if (getppid() != parent) _exit(kExitStartFailure);
  int failure = 0;
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  if (dup2(childEnd, piped) < 0 || dup2(nullFile, other) < 0 || dup2(errorFile, STDERR_FILENO) < 0) {
    failure = errno;
  } else {
    execve(program, arguments, environ);
    failure = errno;
  }
  // The reason, for Start to report; the pipe closes on a successful exec.
  if (write(report, &failure, sizeof failure) < 0) {
    // Nothing else can be said.
  }
  _exit(kExitStartFailure);
}

// Starts the program at `program` (a path); 0, or the reason it could not be started.
int Spawn(const std::string& program, const std::vector<std::string>& argv, ChildPipe pipe, int childEnd,
          int errorFile, pid_t* child) {
  const int piped = pipe == ChildPipe::kFromChild ? STDOUT_FILENO : STDIN_FILENO;
  const int other = pipe == ChildPipe::kFromChild ? STDIN_FILENO : STDOUT_FILENO;
  int nullFile = open("/dev/null", (other == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
  int report[2] = {-1, -1};
  if (nullFile < 0 || pipe2(report, O_CLOEXEC) != 0) {
    const int failure = errno;
    CloseDescriptor(&nullFile);
    return failure;
  }
  // Everything the child needs is made before the fork: it may not take memory.
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t forked = fork();
  if (forked == 0)
    BecomeChild(program.c_str(), arguments.data(), piped, childEnd, other, nullFile, errorFile, parent,
                report[kWriteEnd]);
  int failure = forked < 0 ? errno : 0;
  CloseDescriptor(&nullFile);
  CloseDescriptor(&report[kWriteEnd]);
  if (forked > 0) {
    ssize_t count = 0;
    while ((count = read(report[kReadEnd], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (count != static_cast<ssize_t>(sizeof failure)) failure = 0;
    if (failure != 0) {
      while (waitpid(forked, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  CloseDescriptor(&report[kReadEnd]);
  *child = forked;
  return failure;
}

// The last lines of the ended child's standard error; the file is closed.
std::string TakeErrorOutput(std::intptr_t* errorFile) {
  std::string text;
  const off_t size = *errorFile >= 0 ? lseek(static_cast<int>(*errorFile), 0, SEEK_END) : 0;
  if (size > 0) {
    const off_t start =
        size > static_cast<off_t>(kChildErrorBytes) ? size - static_cast<off_t>(kChildErrorBytes) : 0;
    text.resize(static_cast<size_t>(size - start));
    const ssize_t count = pread(static_cast<int>(*errorFile), text.data(), text.size(), start);
    text.resize(count > 0 ? static_cast<size_t>(count) : 0);
  }
  CloseDescriptor(errorFile);
  return LastLines(text);
}

// Waits until the pipe is ready for `events` or an interruption came; false for the latter.
bool WaitForPipe(int pipe, short events) {
  pollfd waits[2] = {{pipe, events, 0}, {InterruptionDescriptor(), POLLIN, 0}};
  while (poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  return (waits[1].revents & POLLIN) == 0;
}

enum class Exit { kEnded, kRunning, kLost };

// The child's status once it ended; kRunning when it still runs after `limit` (negative: for as
// long as it takes) or, when `interruptible`, after an interruption came.
Exit WaitForExit(pid_t child, std::chrono::milliseconds limit, bool interruptible, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const pid_t waited = waitpid(child, status, WNOHANG);
    if (waited == child) return Exit::kEnded;
    if (waited < 0 && errno != EINTR) return Exit::kLost;
    if (limit.count() >= 0 && std::chrono::steady_clock::now() >= deadline) return Exit::kRunning;
    pollfd wake{interruptible ? InterruptionDescriptor() : -1, POLLIN, 0};
    if (poll(&wake, 1, kWaitStepMilliseconds) > 0) return Exit::kRunning;
  }
}

// Asks the child to stop, wakes it should it be stopped itself, and kills it when it takes
// longer than the grace; then it is waited for.
int Terminate(pid_t child) {
  int status = 0;
  kill(child, SIGTERM);
  kill(child, SIGCONT);
  if (WaitForExit(child, kStopGrace, false, &status) != Exit::kRunning) return status;
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string Ending(int status) {
  return WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                           : "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                 strsignal(WTERMSIG(status)) + ")";
}

}  // namespace

long long ThisProcessId() { return getpid(); }

std::string ThisProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return path;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, ChildPipe pipe, std::string* error) {
  Stop();
  errorOutput_.clear();
  // A child that stops reading must not end fxhost: writes to it fail with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2] = {-1, -1};
  errorFile_ = OpenUnlinkedTemporaryFile("fxhost-stderr");
  if (errorFile_ < 0 || pipe2(ends, O_CLOEXEC) != 0) {
    *error = "cannot run '" + argv[0] + "': " + std::strerror(errno);
    CloseDescriptor(&errorFile_);
    return false;
  }
  std::string program;
  std::string reason;
  if (!LocateOnPath(argv[0], &program, &reason)) {
    *error = "cannot run '" + argv[0] + "': " + reason;
    CloseDescriptor(&ends[kReadEnd]);
    CloseDescriptor(&ends[kWriteEnd]);
    CloseDescriptor(&errorFile_);
    return false;
  }
  const bool fromChild = pipe == ChildPipe::kFromChild;
  pid_t child = 0;
  const int spawned =
      Spawn(program, argv, pipe, fromChild ? ends[kWriteEnd] : ends[kReadEnd], errorFile_, &child);
  close(fromChild ? ends[kWriteEnd] : ends[kReadEnd]);
  pipe_ = fromChild ? ends[kReadEnd] : ends[kWriteEnd];
  if (spawned != 0) {
    *error = "cannot run '" + argv[0] + "': " + std::strerror(spawned);
    CloseDescriptor(&pipe_);
    CloseDescriptor(&errorFile_);
    return false;
  }
  // Reads and writes wait in poll, beside the interruption's descriptor, never in the call.
  fcntl(static_cast<int>(pipe_), F_SETFL, fcntl(static_cast<int>(pipe_), F_GETFL) | O_NONBLOCK);
  id_ = child;
  NoteChild(id_);
  return true;
}

bool ChildProcess::IsRunning() const { return id_ != 0; }

size_t ChildProcess::Read(std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ >= 0 && WaitForPipe(static_cast<int>(pipe_), POLLIN)) {
    const ssize_t count = read(static_cast<int>(pipe_), data + done, size - done);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;
    done += static_cast<size_t>(count);
  }
  return done;
}

ChildOutput ChildProcess::ReadSome(std::uint8_t* data, size_t size, std::chrono::milliseconds limit,
                                   size_t* count) {
  *count = 0;
  if (pipe_ < 0) return ChildOutput::kEnded;
  const int pipe = static_cast<int>(pipe_);
  pollfd waits[2] = {{pipe, POLLIN, 0}, {InterruptionDescriptor(), POLLIN, 0}};
  const int ready = poll(waits, 2, static_cast<int>(std::max<long long>(limit.count(), 0)));
  if (ready <= 0 || (waits[1].revents & POLLIN) != 0) return ChildOutput::kQuiet;
  const ssize_t got = read(pipe, data, size);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ChildOutput::kQuiet;
  if (got <= 0) return ChildOutput::kEnded;
  *count = static_cast<size_t>(got);
  return ChildOutput::kArrived;
}

bool ChildProcess::Write(const std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ >= 0 && WaitForPipe(static_cast<int>(pipe_), POLLOUT)) {
    const ssize_t count = write(static_cast<int>(pipe_), data + done, size - done);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return done == size;
}

bool ChildProcess::Finish(std::string* failure) {
  CloseDescriptor(&pipe_);
  if (id_ == 0) {
    *failure = "was not running";
    return false;
  }
  const pid_t child = static_cast<pid_t>(id_);
  int status = 0;
  const Exit exit = WaitForExit(child, std::chrono::milliseconds(-1), true, &status);
  const int waitError = errno;
  if (exit == Exit::kRunning) status = Terminate(child);
  ForgetChild(id_);
  id_ = 0;
  errorOutput_ = TakeErrorOutput(&errorFile_);
  if (exit == Exit::kLost) {
    *failure = std::string("could not be waited for: ") + std::strerror(waitError);
    return false;
  }
  if (exit == Exit::kRunning) {
    *failure = "was stopped, since fxhost was interrupted";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *failure = Ending(status);
  return false;
}

void ChildProcess::Stop() {
  CloseDescriptor(&pipe_);
  if (id_ == 0) return;
  Terminate(static_cast<pid_t>(id_));
  ForgetChild(id_);
  id_ = 0;
  errorOutput_ = TakeErrorOutput(&errorFile_);
}

}  // namespace fxhost
