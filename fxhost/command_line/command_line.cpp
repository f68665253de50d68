/*
 * Takes the words of the command line to a command and its status back to the process. RunWords
 * deals with help and the version first, then finds the command in Commands(), parses the
 * remaining words by its tables and runs it between WatchCommand and EndCommandWatch.
 * RunCommandLine passes the status through Delivered, so help and version output are also checked
 * for having arrived.
 */
#include "fxhost/command_line/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fxhost/command_line/check_command.h"
#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/gallery_command.h"
#include "fxhost/command_line/info_command.h"
#include "fxhost/command_line/preset_command.h"
#include "fxhost/command_line/preview_command.h"
#include "fxhost/command_line/render_command.h"
#include "fxhost/command_line/testpicture_command.h"
#include "fxhost/platform/abrupt_end.h"
#include "fxhost/text/closest_names.h"

namespace fxhost {
namespace {

// Matches the whole name, case included; null means that no command has it, and both callers turn
// that into UnknownCommand.
const Command* FindCommand(const std::string& name) {
  const std::vector<const Command*>& commands = Commands();
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const Command* command) { return name == command->name; });
  return found == commands.end() ? nullptr : *found;
}

// The list goes to the error stream along with the message, so standard output stays empty for
// whoever reads it.
int UnknownCommand(const std::string& name, std::ostream& err) {
  std::vector<std::string> names;
  for (const Command* command : Commands()) names.push_back(command->name);
  const std::string suggestion = DidYouMean(name, names);
  err << "fxhost: unknown command '" << name << "'" << (suggestion.empty() ? "" : "; " + suggestion)
      << "\n\n";
  WriteCommandList(Commands(), err);
  return kExitUsage;
}

bool IsHelpWord(const std::string& word) { return word == "help" || word == "--help" || word == "-h"; }

// "fxhost help" lists the commands; "fxhost help COMMAND" shows the command's help, and "fxhost
// help help" help's own.
int Help(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // Words after the second are ignored. A lone "--help" or "-h" ends here too, as IsHelpWord
  // treats them alike.
  if (words.size() < 2) {
    WriteCommandList(Commands(), out);
    return kExitSuccess;
  }
  if (words[1] == "help") {
    WriteHelpHelp(out);
    return kExitSuccess;
  }
  const Command* command = FindCommand(words[1]);
  if (command == nullptr) return UnknownCommand(words[1], err);
  WriteCommandHelp(*command, out);
  return kExitSuccess;
}

}  // namespace

// The order here is the order of the printed list. A command missing from it cannot be found,
// suggested or listed.
const std::vector<const Command*>& Commands() {
  static const std::vector<const Command*> commands = {&InfoCommand(),    &RenderCommand(),
                                                       &PresetCommand(),  &PreviewCommand(),
                                                       &GalleryCommand(), &TestPictureCommand(),
                                                       &CheckCommand()};
  return commands;
}

namespace {

// What the command wrote to standard output must have arrived: a full disk or a closed pipe
// fails the command, whatever it answered.
int Delivered(int status, std::ostream& out, std::ostream& err) {
  // Cleared first so that an old value from some earlier call is not reported as the cause. If a
  // write had failed before the flush, errno can stay 0, and the message then gives no reason.
  errno = 0;
  out.flush();
  if (out) return status;
  const int cause = errno;
  err << "fxhost: cannot write to standard output"
      << (cause != 0 ? std::string(": ") + std::strerror(cause) : "") << "\n";
  // Only success is turned into failure: a status of 2 for wrong usage stays 2, as it says more
  // than the failed write.
  return status == kExitSuccess ? kExitFailure : status;
}

int RunWords(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // No words at all is a usage error, unlike "fxhost help", which prints the same list to standard
  // output and succeeds.
  if (words.empty()) {
    WriteCommandList(Commands(), err);
    return kExitUsage;
  }
  if (IsHelpWord(words[0])) return Help(words, out, err);
  if (words[0] == "--version") {
    out << "fxhost " << VM_VERSION << "\n";
    return kExitSuccess;
  }
  const Command* command = FindCommand(words[0]);
  if (command == nullptr) return UnknownCommand(words[0], err);
  CommandOptions options;
  std::string error;
  // The command's own name is left out, so the parser sees just operands and options.
  if (!ParseCommandOptions(std::vector<std::string>(words.begin() + 1, words.end()), command->operands,
                           command->options, &options, &error)) {
    WriteUsageError(*command, error, err);
    return kExitUsage;
  }
  // Must come before the run, so that asking for help never starts the command's work.
  if (options.helpAsked) {
    WriteCommandHelp(*command, out);
    return kExitSuccess;
  }
  // The watch covers the run alone: mistakes in the words and requests for help have returned by
  // now. It has to end before the status is handed back, or a later end of the process would still
  // count as the command's.
  WatchCommand(Prefix(*command), kExitFailure, command->writes);
  const int status = command->run(options, out, err);
  EndCommandWatch();
  return status;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  return Delivered(RunWords(words, out, err), out, err);
}

}  // namespace fxhost
