// The command line that CreateProcessW hands a child, which the child's C runtime splits back into
// its arguments. Windows passes one string, not a list, so each argument is quoted by the rules
// that split it: both platforms build this, so that the rules are tested where the tests run.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// The argument as the runtime reads it back: unchanged when it holds no space, tab, line break or
// quote and is not empty; otherwise in quotes, with each quote escaped by a backslash and the
// backslashes before a quote (or before the closing one) doubled.
std::string QuoteWindowsArgument(const std::string& argument);

// The arguments quoted and joined by spaces; argv[0] names the program.
std::string WindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace fxhost
