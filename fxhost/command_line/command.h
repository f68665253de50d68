// One fxhost command as the command line and its help know it: name, operands, options with
// their descriptions, notes and an example, and the function that runs it. New options are
// new rows in a command's option table; parsing, checking and help follow from the table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command_line/command_options.h"

namespace fxhost {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  std::vector<std::string> operands;  // words before or between the options, "PLUGIN"
  const char* summary;                // one line, for the list of commands
  std::vector<OptionDescription> options;
  const char* notes;    // paragraphs after the options; may be empty
  const char* example;  // one or more command lines
  // Runs with the checked options; answers the process exit status.
  int (*run)(const CommandOptions& options, std::ostream& out, std::ostream& err);
  // It writes a result (a picture, a clip, a preset): an abrupt end says that nothing was.
  bool writes = true;
};

}  // namespace fxhost
