#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "fxhost/platform/abrupt_end.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/platform/temporary_file.h"

extern char** environ;

namespace fxhost {
namespace {

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
constexpr size_t kErrorLines = 8;
constexpr size_t kErrorBytes = 64 * 1024;
// How often a wait for a child's end looks again, unless an interruption wakes it first.
constexpr int kWaitStepMilliseconds = 10;
// How long a child asked to stop (SIGTERM) may take before it is killed (SIGKILL).
constexpr std::chrono::milliseconds kStopGrace{200};

void CloseDescriptor(int* descriptor) {
  if (*descriptor >= 0) close(*descriptor);
  *descriptor = -1;
}

// The child's streams: the pipe's child end on standard input or output, /dev/null on the
// other, the error file on standard error. Signal handling starts at the defaults, since fxhost
// ignores SIGPIPE and exec keeps ignored signals ignored.
int Spawn(const std::vector<std::string>& argv, ChildPipe pipe, int childEnd, int errorFile, pid_t* child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int piped = pipe == ChildPipe::kFromChild ? STDOUT_FILENO : STDIN_FILENO;
  const int other = pipe == ChildPipe::kFromChild ? STDIN_FILENO : STDOUT_FILENO;
  posix_spawn_file_actions_adddup2(&actions, childEnd, piped);
  posix_spawn_file_actions_addopen(&actions, other, "/dev/null", other == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                   0);
  posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const int result = posix_spawnp(child, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

std::string LastLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  std::string last;
  for (size_t i = lines.size() > kErrorLines ? lines.size() - kErrorLines : 0; i < lines.size(); ++i)
    last += (last.empty() ? "" : "\n") + lines[i];
  return last;
}

// The last lines of the ended child's standard error; the file is closed.
std::string TakeErrorOutput(int* errorFile) {
  std::string text;
  const off_t size = *errorFile >= 0 ? lseek(*errorFile, 0, SEEK_END) : 0;
  if (size > 0) {
    const off_t start = size > static_cast<off_t>(kErrorBytes) ? size - static_cast<off_t>(kErrorBytes) : 0;
    text.resize(static_cast<size_t>(size - start));
    const ssize_t count = pread(*errorFile, text.data(), text.size(), start);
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

bool ChildProcessesSupported() { return true; }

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
  const bool fromChild = pipe == ChildPipe::kFromChild;
  pid_t child = 0;
  const int spawned = Spawn(argv, pipe, fromChild ? ends[kWriteEnd] : ends[kReadEnd], errorFile_, &child);
  close(fromChild ? ends[kWriteEnd] : ends[kReadEnd]);
  pipe_ = fromChild ? ends[kReadEnd] : ends[kWriteEnd];
  if (spawned != 0) {
    *error = "cannot run '" + argv[0] + "': " + std::strerror(spawned);
    CloseDescriptor(&pipe_);
    CloseDescriptor(&errorFile_);
    return false;
  }
  // Reads and writes wait in poll, beside the interruption's descriptor, never in the call.
  fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);
  id_ = child;
  NoteChild(id_);
  return true;
}

bool ChildProcess::IsRunning() const { return id_ != 0; }

size_t ChildProcess::Read(std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ >= 0 && WaitForPipe(pipe_, POLLIN)) {
    const ssize_t count = read(pipe_, data + done, size - done);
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
  pollfd waits[2] = {{pipe_, POLLIN, 0}, {InterruptionDescriptor(), POLLIN, 0}};
  const int ready = poll(waits, 2, static_cast<int>(std::max<long long>(limit.count(), 0)));
  if (ready <= 0 || (waits[1].revents & POLLIN) != 0) return ChildOutput::kQuiet;
  const ssize_t got = read(pipe_, data, size);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ChildOutput::kQuiet;
  if (got <= 0) return ChildOutput::kEnded;
  *count = static_cast<size_t>(got);
  return ChildOutput::kArrived;
}

bool ChildProcess::Write(const std::uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size && pipe_ >= 0 && WaitForPipe(pipe_, POLLOUT)) {
    const ssize_t count = write(pipe_, data + done, size - done);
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
