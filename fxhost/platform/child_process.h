// A program run as a child of fxhost, with its standard output or its standard input on a pipe:
// the one piece of process handling that differs between platforms. The child's standard error
// goes to a temporary file, so that no stream can stall another, and is read back for messages.
// Its owner ends every child it started with Finish, which waits for its end, or Stop, which
// ends it first: either closes what the child held and keeps what it said, and leaves no zombie.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

enum class ChildOutput {
  kArrived,  // output was read
  kEnded,    // the child's output ended
  kQuiet,    // nothing came in the time given, or an interruption came
};

enum class ChildPipe {
  kFromChild,  // fxhost reads the child's standard output
  kToChild,    // fxhost writes the child's standard input
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0], looked up on PATH, with the pipe; its other standard stream is empty. False,
  // with *error naming the program and the reason, when it cannot be started.
  bool Start(const std::vector<std::string>& argv, ChildPipe pipe, std::string* error);
  bool IsRunning() const;

  // Reads until `size` bytes arrived, the child's output ended or an interruption came (see
  // interruption.h); answers how many arrived.
  size_t Read(std::uint8_t* data, size_t size);
  // Waits at most `limit` for output and reads what has come, up to `size` bytes (*count of them),
  // for a caller that gives a child only so long to say something.
  ChildOutput ReadSome(std::uint8_t* data, size_t size, std::chrono::milliseconds limit, size_t* count);
  // Writes every byte; false when the child no longer reads its input or an interruption came.
  bool Write(const std::uint8_t* data, size_t size);

  // Closes fxhost's end of the pipe and waits for the child to end. True when it exited with
  // status 0; otherwise *failure says how it ended ("exited with status 1", "was killed by
  // signal 9"). An interruption during the wait stops the child as Stop does.
  bool Finish(std::string* failure);
  // Closes the pipe, asks a running child to end (SIGTERM, and SIGCONT should it be stopped),
  // kills it (SIGKILL) when it is still there after a fifth of a second, and waits for it;
  // nothing happens when none runs.
  void Stop();

  // The last lines the child wrote to its standard error, without the final line break, once
  // Finish or Stop ended it.
  const std::string& ErrorOutput() const { return errorOutput_; }

 private:
  long long id_ = 0;    // the process, while it runs
  int pipe_ = -1;       // fxhost's end
  int errorFile_ = -1;  // the child's standard error, until it ends
  std::string errorOutput_;
};

// False in a build that runs no child processes, where Start always answers why.
bool ChildProcessesSupported();

// The id of fxhost's own process, which makes temporary names unique.
long long ThisProcessId();

// The file of fxhost's own program, for running itself as a child; empty when it cannot be told.
std::string ThisProgramPath();

}  // namespace fxhost
