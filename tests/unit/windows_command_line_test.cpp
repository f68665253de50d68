// The command line a Windows child is started with: each argument comes back whole from the C
// runtime's splitting, whatever spaces, quotes and backslashes it holds, and no shell reads it.
#include "fxhost/platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxhost::QuoteWindowsArgument;
using fxhost::WindowsCommandLine;

// The runtime's splitting of everything after the program's name (backslashes escape only a
// quote or another backslash before one; a quote opens or closes), to read a line back with.
std::vector<std::string> SplitAsTheRuntimeDoes(const std::string& line) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) argument += line[i++];
      }
    }
    arguments.push_back(argument);
  }
  return arguments;
}

TEST(WindowsCommandLine, ArgumentsAreQuotedByTheRuntimesRules) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"C:\\clips\\in.mp4", "C:\\clips\\in.mp4"},  // backslashes before no quote mean themselves
      {"", "\"\""},                                // an empty argument still counts
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},                      // a backslash before a quote is doubled
      {"C:\\My Clips\\", "\"C:\\My Clips\\\\\""},        // a trailing one before the closing quote
      {"C:\\My Clips\\\\", "\"C:\\My Clips\\\\\\\\\""},  // two trailing ones
      {"100%", "100%"},                                  // no shell expands anything
      {"a&b|c>d", "a&b|c>d"},
      {"setsar=16/15", "setsar=16/15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted);
  }
}

TEST(WindowsCommandLine, EveryArgumentComesBackWhole) {
  const std::vector<std::string> argv = {"C:\\Program Files\\ffmpeg\\ffmpeg.exe",
                                         "-i",
                                         "file:C:\\My Clips\\take \"one\".mp4",
                                         "",
                                         "\\\\server\\share\\",
                                         "a\\\\\"b",
                                         "\"",
                                         "\\",
                                         "end"};
  const std::string line = WindowsCommandLine(argv);
  EXPECT_EQ(line.substr(0, line.find(" -i ")), "\"C:\\Program Files\\ffmpeg\\ffmpeg.exe\"");
  const std::vector<std::string> back = SplitAsTheRuntimeDoes(line);
  EXPECT_EQ(back, argv);
}

}  // namespace
