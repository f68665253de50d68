// Runs a program to completion and collects what it printed, for tests of command-line tools.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vmtest {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// argv[0] is the program's path; no shell is involved, so paths may hold spaces. The program
// gets the test's environment with the given "NAME=value" entries put in place.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {});

// RunProcess, with `meanwhile` called with the program's process id once it started (to signal
// it, say). The program then has `limit` seconds to end; one still running is killed and
// answers exitCode -1. *seconds gets how long it took to end after `meanwhile` returned.
ProcessResult RunProcessMeanwhile(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& environment,
                                  const std::function<void(int)>& meanwhile, double limit, double* seconds);

}  // namespace vmtest
