// The whole command line of fxhost: the command by its name, "help" in its forms, and the
// options read against the command's table before the command runs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command_line/command.h"

namespace fxhost {

const std::vector<const Command*>& Commands();

// Runs the words after the program name; answers the process exit status.
int RunCommandLine(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace fxhost
