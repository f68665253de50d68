/*
 * Spawns a program with its standard output and standard error redirected to two temporary files,
 * polls for its exit until a deadline, and reads both files once the child is gone. RunProcess
 * takes the same path with an empty callback and a limit too long to matter. The capture files are
 * made before the spawn and unlinked when the call returns, so the result carries their text, not
 * their paths.
 */
#include "tests/support/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vmtest {
namespace {

constexpr std::chrono::milliseconds kWaitStep{5};
// A program run to completion: as long as the test's own time limit allows.
constexpr double kNoLimit = 1e9;

// A temporary file that the child writes one stream into; files rather than pipes, so that
// neither stream can block the other.
class CaptureFile {
 public:
  CaptureFile() : path_(MakePath()) {}
  ~CaptureFile() { unlink(path_.c_str()); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  const std::string& Path() const { return path_; }
  std::string Read() const {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  // mkstemp creates the file and writes the final name into the pattern. The descriptor is closed
  // at once because the child opens the file by its path.
  static std::string MakePath() {
    char pattern[] = "/tmp/vm_process_XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor >= 0) close(descriptor);
    return pattern;
  }

  std::string path_;
};

// The test's environment with each entry's name replaced by the entry.
std::vector<std::string> Environment(const std::vector<std::string>& entries) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string current = *variable;
    // The '=' stays part of the name: "HOME=/a" gives way to an entry "HOME=/b" but not to
    // "HOMEDIR=/c", which also begins with the bare name.
    const std::string name = current.substr(0, current.find('=') + 1);
    const bool replaced = std::any_of(entries.begin(), entries.end(),
                                      [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
    if (!replaced) environment.push_back(current);
  }
  environment.insert(environment.end(), entries.begin(), entries.end());
  return environment;
}

}  // namespace

ProcessResult RunProcessMeanwhile(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& environment,
                                  const std::function<void(int)>& meanwhile, double limit, double* seconds) {
  ProcessResult result;
  CaptureFile out;
  CaptureFile err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both files exist already, so there is no O_CREAT and the mode of 0 goes unused.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.Path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.Path().c_str(), O_WRONLY | O_TRUNC, 0);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  const std::vector<std::string> variables = Environment(environment);
  std::vector<char*> envp;
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number. In that case `meanwhile` is not called and *seconds is
  // left as it was.
  if (spawned != 0) return result;

  meanwhile(child);
  // Started after the callback, whose own time therefore counts neither against the limit nor in
  // *seconds.
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(limit);
  int status = 0;
  pid_t waited = 0;
  // With WNOHANG, waitpid answers 0 while the child runs, its id once it is reaped and -1 on an
  // error; only 0 keeps the loop going.
  while ((waited = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kWaitStep);
  // Out of time. The blocking wait reaps the killed child, and the -1 marks the timeout even if
  // the child exited by itself just before the signal.
  if (waited == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    status = -1;
  }
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = out.Read();
  result.err = err.Read();
  return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  double seconds = 0.0;
  return RunProcessMeanwhile(
      argv, environment, [](int) {}, kNoLimit, &seconds);
}

}  // namespace vmtest
