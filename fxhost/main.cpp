// fxhost: a headless FFGL host. fxhost COMMAND ARGUMENTS...
#include <iostream>
#include <string>
#include <vector>

#include "fxhost/command_line/command_line.h"

int main(int argc, char** argv) {
  return fxhost::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
