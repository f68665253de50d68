/*
 * Starts a program with its output on a pipe and its errors in a temporary file, then lets the
 * caller read lines, send signals and wait for the exit. Start comes first, once per object, since
 * another call would overwrite the descriptor and the process id. id_ is set by a successful spawn
 * and cleared when Wait sees the exit; the destructor kills and reaps whatever it still names.
 * ReadLine collects pipe data in pending_ and hands it out line by line.
 */
#include "tests/support/serving_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vmtest {
namespace {

constexpr std::chrono::milliseconds kExitPoll{20};

std::vector<std::string> Environment(const std::vector<std::string>& entries) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string current = *variable;
    const std::string name = current.substr(0, current.find('=') + 1);
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return entry.rfind(name, 0) == 0; })) {
      environment.push_back(current);
    }
  }
  environment.insert(environment.end(), entries.begin(), entries.end());
  return environment;
}

// The pointers borrow the strings' storage, so `texts` must outlive them; the spawn needs the
// closing null.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ServingProcess::~ServingProcess() {
  if (id_ != 0) {
    kill(id_, SIGKILL);
    waitpid(id_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
  if (!errorPath_.empty()) unlink(errorPath_.c_str());
}

bool ServingProcess::Start(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  char pattern[] = "/tmp/vm_serving_XXXXXX";
  const int errorFile = mkstemp(pattern);
  if (errorFile < 0) return false;
  // Stored before anything else can fail, so that the destructor removes the file in each case.
  errorPath_ = pattern;
  int ends[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe's own descriptors out of the program; the copy that dup2 makes on
  // standard output does not carry the flag.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    close(errorFile);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::vector<std::string> variables = Environment(environment);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(),
                                  Pointers(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, reading would not reach end of file after the child's
  // exit.
  close(ends[1]);
  close(errorFile);
  output_ = ends[0];
  if (spawned != 0) return false;
  id_ = child;
  return true;
}

bool ServingProcess::ReadLine(std::chrono::milliseconds wait, std::string* line) {
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Buffered text comes first, as one read may bring several lines: "a\nb\nc" gives "a", then
    // "b", and "c" waits for its newline.
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      *line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Polled once even when no time is left, so that a wait of zero still reads what has come.
    pollfd readable{output_, POLLIN, 0};
    // poll takes a negative timeout as no limit, hence the clamp to 0.
    if (poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    // A count of 0 is the end of the output; text without a final newline stays in pending_.
    if (count <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(count));
  }
}

bool ServingProcess::Signal(int signal) const { return id_ != 0 && kill(id_, signal) == 0; }

int ServingProcess::Wait(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (id_ != 0) {
    int status = 0;
    const pid_t done = waitpid(id_, &status, WNOHANG);
    if (done == id_) {
      // Once reaped, the id may be given to another process, so Signal and the destructor must not
      // use it again.
      id_ = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Checked after waitpid, so that a wait of zero still notices a child that has ended.
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(kExitPoll);
  }
  return -1;
}

bool ServingProcess::IsRunning() { return id_ != 0 && waitpid(id_, nullptr, WNOHANG) == 0; }

long long ServingProcess::PeakMemoryKiB() const {
  std::ifstream status("/proc/" + std::to_string(id_) + "/status");
  std::string line;
  while (id_ != 0 && std::getline(status, line)) {
    // The value follows the tag as blanks, digits and a unit; stoll skips the blanks and stops at
    // the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return 0;
}

// Reads the file from its start at each call, so while the program runs it gives what has been
// written so far.
std::string ServingProcess::ErrorOutput() const {
  std::ifstream file(errorPath_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vmtest
