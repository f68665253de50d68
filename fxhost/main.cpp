// fxhost: a headless FFGL host. fxhost COMMAND ARGUMENTS...
#include <iostream>
#include <string>
#include <vector>

#include "fxhost/command.h"
#include "fxhost/info_command.h"
#include "fxhost/render_command.h"
#include "fxhost/testpicture_command.h"

namespace {

const fxhost::Command kCommands[] = {fxhost::kInfoCommand, fxhost::kRenderCommand,
                                     fxhost::kTestPictureCommand};

void WriteUsage(std::ostream& out) {
  out << "usage: fxhost COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const fxhost::Command& command : kCommands) {
    out << "  " << command.name << " " << command.arguments << "\n      " << command.summary << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    WriteUsage(std::cerr);
    return fxhost::kExitUsage;
  }
  if (words[0] == "help" || words[0] == "--help" || words[0] == "-h") {
    WriteUsage(std::cout);
    return fxhost::kExitSuccess;
  }
  for (const fxhost::Command& command : kCommands) {
    if (words[0] == command.name) {
      return command.run(std::vector<std::string>(words.begin() + 1, words.end()), std::cout, std::cerr);
    }
  }
  std::cerr << "fxhost: unknown command '" << words[0] << "'\n";
  WriteUsage(std::cerr);
  return fxhost::kExitUsage;
}
