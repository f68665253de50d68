// The command line as a user meets it: help in both forms for every command, with every option
// and an example, and the answers to a mistyped command. Only paths that need no plugin run here.
#include "fxhost/command_line/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// The status starts at -1, which none of the tests expects, so an outcome that was never filled in
// cannot pass for the 0, 1 or 2 they compare with.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process with one string stream for each output, so a test
// can tell which of the two a text went to. The words start at the command; the program's own name
// is not among them.
Outcome RunWords(const std::vector<std::string>& words) {
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = fxhost::RunCommandLine(words, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// The text printed by `help NAME` is the reference: `NAME --help` and `NAME -h` have to print the
// same, character for character. A command added to Commands() is checked here without a change to
// the test.
TEST(CommandLine, EveryCommandHasHelpInBothFormsWithEveryOptionAndAnExample) {
  for (const fxhost::Command* command : fxhost::Commands()) {
    SCOPED_TRACE(command->name);
    const Outcome byHelp = RunWords({"help", command->name});
    const Outcome byOption = RunWords({command->name, "--help"});
    const Outcome byShortOption = RunWords({command->name, "-h"});
    EXPECT_EQ(byHelp.status, 0);
    EXPECT_EQ(byHelp.err, "");
    EXPECT_EQ(byOption.status, 0);
    EXPECT_EQ(byOption.out, byHelp.out);
    EXPECT_EQ(byShortOption.out, byHelp.out);
    // rfind with start position 0 can match at the very beginning or not at all, so comparing with
    // 0 means "starts with".
    EXPECT_EQ(byHelp.out.rfind(std::string("usage: fxhost ") + command->name, 0), 0u) << byHelp.out;
    for (const fxhost::OptionDescription& option : command->options) {
      // The two spaces before the name and the value after it tie the match to the option's own
      // entry, so a mention of the option inside a sentence is not enough.
      EXPECT_NE(byHelp.out.find(std::string("  ") + option.name + " " + option.value), std::string::npos)
          << option.name;
    }
    EXPECT_NE(byHelp.out.find(std::string("example:\n  fxhost ") + command->name + " "), std::string::npos);
  }
}

TEST(CommandLine, HelpLinesStayWithinTheWidth) {
  for (const fxhost::Command* command : fxhost::Commands()) {
    std::istringstream lines(RunWords({"help", command->name}).out);
    std::string line;
    // Stays set from the `example:` line to the end of the text, so example commands may run past
    // the 100 characters that bind everything above them.
    bool inExample = false;
    while (std::getline(lines, line)) {
      inExample = inExample || line == "example:";
      if (!inExample) {
        EXPECT_LE(line.size(), 100u) << command->name << ": " << line;
      }
    }
  }
}

// The same list serves two purposes: asked for, it goes to standard output with status 0; given
// because no command was named, it goes to standard error with status 2.
TEST(CommandLine, TheListOfCommandsAnswersHelpAndNoWords) {
  const Outcome help = RunWords({"help"});
  EXPECT_EQ(help.status, 0);
  for (const fxhost::Command* command : fxhost::Commands())
    EXPECT_NE(help.out.find(std::string("\n  ") + command->name + " "), std::string::npos) << command->name;
  EXPECT_EQ(RunWords({"--help"}).out, help.out);
  const Outcome none = RunWords({});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, help.out);
}

TEST(CommandLine, HelpHasHelpAndTheVersionIsTheProjects) {
  const Outcome help = RunWords({"help", "help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: fxhost help [COMMAND]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("example:\n  fxhost help render\n"), std::string::npos) << help.out;
  const Outcome version = RunWords({"--version"});
  EXPECT_EQ(version.status, 0);
  // VM_PROJECT_VERSION has to be a string literal, since it is joined to its neighbours by
  // adjacency when the test is compiled.
  EXPECT_EQ(version.out, "fxhost " VM_PROJECT_VERSION "\n");
  EXPECT_NE(RunWords({"help"}).out.find("'fxhost --version' shows fxhost's version."), std::string::npos);
}

// A stream that takes nothing, as standard output on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  // The buffer has no put area, so each character written ends up here, and the eof answer makes
  // the stream set its badbit. That state is how a command can notice that its output was lost.
  int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

TEST(CommandLine, OutputThatDoesNotArriveFailsTheCommand) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"help"}, {"help", "render"}, {"--version"}}) {
    SCOPED_TRACE(words.back());
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    // Status 1 stands for output that failed, apart from the 2 that usage mistakes give.
    EXPECT_EQ(fxhost::RunCommandLine(words, out, err), 1);
    EXPECT_EQ(err.str().rfind("fxhost: cannot write to standard output", 0), 0u) << err.str();
  }
}

TEST(CommandLine, MistypedCommandsOfferTheClosest) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // `Info` differs from `info` by case alone and is still not accepted, just suggested. For
  // `paint` the newline directly after the name proves that no suggestion was made.
  const std::vector<Case> cases = {
      {{"rendr"}, "fxhost: unknown command 'rendr'; did you mean 'render'?\n"},
      {{"Info"}, "fxhost: unknown command 'Info'; did you mean 'info'?\n"},
      {{"help", "inf"}, "fxhost: unknown command 'inf'; did you mean 'info'?\n"},
      {{"paint"}, "fxhost: unknown command 'paint'\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunWords(c.words);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Only the beginning is compared, which leaves the command line free to print more after the
    // message.
    EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message);
  }
}

// The two operands and files are well formed, so the unknown option is the one mistake. Its
// message comes first, then the usage line, then the pointer to the full help.
TEST(CommandLine, UsageMistakesShowTheUsageLineAndWhereTheHelpIs) {
  const Outcome outcome =
      RunWords({"render", "plugin.so", "--in", "a.png", "--out", "b.png", "--colour", "red"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err.rfind("fxhost render: unknown option '--colour'; the options are '--in', '--out'", 0),
            0u)
      << outcome.err;
  EXPECT_NE(outcome.err.find("\nusage: fxhost render PLUGIN [--in INPUT]... --out RESULT"), std::string::npos);
  EXPECT_NE(outcome.err.find("\n'fxhost help render' describes every option.\n"), std::string::npos);
}

}  // namespace
