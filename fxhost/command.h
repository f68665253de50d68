// One fxhost command: its name on the command line and the function that runs it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fxhost {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  const char* arguments;  // as shown in the usage text
  const char* summary;
  // Runs with the arguments after the command name; answers the process exit status.
  int (*run)(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace fxhost
