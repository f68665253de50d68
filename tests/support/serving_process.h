// A program that keeps running while a test talks to it, such as fxhost preview: its standard
// output on a pipe to read line by line, its standard error in a file, signals sent by the test,
// and its exit waited for. A program still running when the object ends is killed and waited for.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vmtest {

class ServingProcess {
 public:
  ServingProcess() = default;
  ~ServingProcess();
  ServingProcess(const ServingProcess&) = delete;
  ServingProcess& operator=(const ServingProcess&) = delete;

  // argv[0] is the program's path; "NAME=value" entries replace the test's environment's.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
  // The next line of standard output without its line end; false when none came within `wait`.
  bool ReadLine(std::chrono::milliseconds wait, std::string* line);
  bool Signal(int signal) const;
  // The exit status once it exited within `wait`; -1 when it did not, or ended by a signal.
  int Wait(std::chrono::milliseconds wait);
  bool IsRunning();
  std::string ErrorOutput() const;
  // The most memory it has held so far (VmHWM), in KiB; 0 once it has exited.
  long long PeakMemoryKiB() const;

 private:
  int id_ = 0;
  int output_ = -1;
  std::string pending_;  // read past the last line
  std::string errorPath_;
};

}  // namespace vmtest
