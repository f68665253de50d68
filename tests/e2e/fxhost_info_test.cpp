// fxhost info on the built plugin, run as a user runs it: the printed identity, capabilities and
// a sample of parameter lines (the full parameter table is checked through plugMain elsewhere),
// the JSON form against the listing, and the messages and exit codes for wrong use.
#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_library.h"
#include "tests/support/process_run.h"

namespace vmtest {
namespace {

// Exit code for a command line that was well formed but whose plugin could not be found or loaded;
// kExitUsage is for the wrong words themselves, such as an unknown command or a wrong word count.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Lines with runs of spaces collapsed and the ends trimmed, so that column widths do not matter.
std::vector<std::string> NormalizedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    // Reading word by word drops leading, trailing and repeated whitespace, so "  Name    Olvan
    // Veilmark4 " becomes "Name Olvan Veilmark4".
    std::istringstream words(line);
    std::string word;
    std::string joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    // A blank line is kept as an empty string. Neighbouring lines stay neighbours, and the JSON
    // test relies on the empty entry to end a block of options.
    lines.push_back(joined);
  }
  return lines;
}

// Position of the first line equal to the wanted one at or after `from`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& wanted, int from = 0) {
  // A start at or past the end skips the loop and gives -1, so callers may pass the index after
  // the last match.
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<size_t>(i)] == wanted) return i;
  }
  return -1;
}

class FxhostInfo : public ::testing::Test {
 protected:
  // The process runs once, before the first test of the suite, and the tests then only read the
  // stored result. None of them may change it, since they share it.
  static void SetUpTestSuite() { result_ = RunProcess({VM_FXHOST_PATH, "info", VM_PLUGIN_PATH}); }

  static ProcessResult result_;
};

ProcessResult FxhostInfo::result_;

TEST_F(FxhostInfo, SucceedsQuietly) {
  EXPECT_EQ(result_.exitCode, 0);
  // Even a harmless warning on the error stream fails this, whatever the exit code.
  EXPECT_EQ(result_.err, "");
}

TEST_F(FxhostInfo, PrintsIdentityAndCapabilities) {
  const std::vector<std::string> lines = NormalizedLines(result_.out);
  const char* const expected[] = {
      "ID OV03",
      "Name Olvan Veilmark4",
      "API version 2.1",
      "Version 1.0",
      "Type effect",
      "Description Olvanworks Veilmark4 v2.5.1: pixel-exact crop in any shape, feather, 25 blur types with "
      "look controls",
      "About Olvanworks by Brackwater",
      "OpenGL frames yes",
      "Minimum inputs 1",
      "Maximum inputs 1",
      "Top-left texture orientation no",
      "Parameters (39)",
  };
  int from = 0;
  for (const char* line : expected) {
    const int found = FindLine(lines, line, from);
    EXPECT_GE(found, 0) << "missing or out of order: " << line << "\n" << result_.out;
    // Moving past each match enforces the order. After a miss the position stays put, so one
    // absent line is reported once and the lines after it are still checked.
    if (found >= 0) from = found + 1;
  }
}

// Each parameter line must come under its group's heading, before the next heading.
TEST_F(FxhostInfo, PrintsParametersUnderTheirGroups) {
  struct Case {
    const char* group;
    const char* line;
  };
  const Case cases[] = {
      {"Crop", "0 Top.Crop standard default 0 range 0 to 1"},
      {"Crop", "4 Pixel Exact boolean default on"},
      {"Crop", "5 Invert.Mask boolean default off"},
      {"Feather", "9 Right.Feather standard default 0 range 0 to 1"},
      {"Shape", "10 Shape option default Rectangle"},
      {"Shape", "11 Shape Fit option default Stretch to Crop"},
      {"Shape", "12 Rotation standard default 0 range -180 to 180"},
      {"Blur", "16 Blur Type option default Gaussian"},
      {"Blur", "17 Blur Amount standard default 0.3 range 0 to 1"},
      {"Blur", "24 Blur Quality option default Balanced"},
      {"Blur Look", "29 Blur Tint hue default 0 range 0 to 1"},
      {"Blur Look", "31 Blur Tint Bri brightness default 1 range 0 to 1"},
      {"Outside", "33 Outside option default Cut Out"},
      {"Outside", "38 Fill Color Alpha alpha default 1 range 0 to 1"},
  };
  const std::vector<std::string> lines = NormalizedLines(result_.out);
  const char* const groups[] = {"Crop", "Feather", "Shape", "Blur", "Blur Look", "Outside"};
  for (const Case& c : cases) {
    // The search starts at the parameter count, so an equal line among the identity or capability
    // lines is not taken for a heading.
    const int heading = FindLine(lines, c.group, FindLine(lines, "Parameters (39)"));
    const int line = FindLine(lines, c.line);
    ASSERT_GE(heading, 0) << "no heading " << c.group;
    // This also catches a parameter line that is absent: FindLine gives -1, which is never greater
    // than a heading index of 0 or more.
    EXPECT_GT(line, heading) << c.line;
    for (const char* other : groups) {
      // Starting after the group's own heading means it cannot match itself, and groups listed
      // earlier give -1 and are skipped. Comparing with every later heading covers the nearest one
      // without relying on the order of the array.
      const int otherHeading = FindLine(lines, other, heading + 1);
      if (otherHeading >= 0) {
        EXPECT_LT(line, otherHeading) << c.line << " is not under " << c.group;
      }
    }
  }
}

// "0.3" for 0.3, "-180" for -180: numbers as the text listing writes them.
std::string ListedNumber(const nlohmann::json& number) {
  char text[32];
  // The %g form keeps six significant digits and drops trailing zeros, so 1.0 gives "1" and a
  // single-precision 0.3 widened to double still gives "0.3".
  std::snprintf(text, sizeof text, "%g", number.get<double>());
  return text;
}

// The JSON form says of every parameter what the listing says: the same line, "INDEX NAME KIND
// default DEFAULT [range MIN to MAX]", under the same group, and the same options in order.
TEST_F(FxhostInfo, TheJsonFormSaysWhatTheListingSays) {
  const ProcessResult json = RunProcess({VM_FXHOST_PATH, "info", VM_PLUGIN_PATH, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.err, "");
  // The last argument turns parse exceptions off. Malformed text then gives a discarded value,
  // which the object check below reports along with the output.
  const nlohmann::json root = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_TRUE(root.is_object()) << json.out;
  EXPECT_EQ(root["plugin"]["id"], "OV03");
  EXPECT_EQ(root["plugin"]["api_version"], "2.1");
  EXPECT_EQ(root["capabilities"]["maximum_inputs"], 1);
  const std::vector<std::string> lines = NormalizedLines(result_.out);
  ASSERT_EQ(root["parameters"].size(), 39u);
  for (const nlohmann::json& param : root["parameters"]) {
    SCOPED_TRACE(param.dump());
    const nlohmann::json& value = param["default"];
    // The JSON type of the default picks its spelling: true becomes "on", an option's default is
    // already its name, and anything else is formatted as a number.
    const std::string shown = value.is_boolean()  ? (value.get<bool>() ? "on" : "off")
                              : value.is_string() ? value.get<std::string>()
                                                  : ListedNumber(value);
    // For index 17 this builds "17 Blur Amount standard default 0.3", and the range step adds "
    // range 0 to 1". Parameters without a minimum, such as booleans, keep the shorter form.
    std::string line = std::to_string(param["index"].get<int>()) + " " + param["name"].get<std::string>() +
                       " " + param["type"].get<std::string>() + " default " + shown;
    if (param.contains("minimum"))
      line += " range " + ListedNumber(param["minimum"]) + " to " + ListedNumber(param["maximum"]);
    const int heading =
        FindLine(lines, param["group"].get<std::string>(), FindLine(lines, "Parameters (39)"));
    const int found = FindLine(lines, line, heading);
    // Stops the test on a miss, because the option lines are read from the index after this one.
    ASSERT_GT(found, heading) << line;
    if (!param.contains("options")) continue;
    std::string options;
    for (size_t i = 0; i < param["options"].size(); ++i)
      options += (i == 0 ? "" : ", ") + std::to_string(i) + " " + param["options"][i].get<std::string>();
    std::string listed;
    // Options may wrap over several lines, so lines are gathered while they start with a digit.
    // Parameter lines start with a digit too, and " default " tells them apart and ends the block.
    // The cast is needed because isdigit is undefined for negative char values.
    for (size_t i = static_cast<size_t>(found) + 1;
         i < lines.size() && !lines[i].empty() && std::isdigit(static_cast<unsigned char>(lines[i][0])) &&
         lines[i].find(" default ") == std::string::npos;
         ++i)
      listed += (listed.empty() ? "" : " ") + lines[i];
    EXPECT_EQ(listed, options);
  }
}

TEST_F(FxhostInfo, ListsOptionsInOrder) {
  const std::vector<std::string> lines = NormalizedLines(result_.out);
  const int quality = FindLine(lines, "24 Blur Quality option default Balanced");
  ASSERT_GE(quality, 0);
  EXPECT_EQ(lines[static_cast<size_t>(quality + 1)], "0 Fast, 1 Balanced, 2 High");
  // These pairs are sought in the raw output, so each must stand on one line with single spaces; a
  // line break inside a pair would fail the test.
  EXPECT_NE(result_.out.find("19 Rounded Rect, 20 Astroid"), std::string::npos);
  EXPECT_NE(result_.out.find("23 Hex Bokeh, 24 Triangle Pixelate"), std::string::npos);
}

std::string WriteTextFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is handed out.
  std::ofstream(path) << text;
  return path;
}

TEST(FxhostCommandLine, WrongUseFailsWithAMessage) {
  // The file exists, so it gets past the "not found" case and fails at loading instead.
  const std::string notAPlugin = WriteTextFile("vm_not_a_plugin.so", "plain text\n");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  // Messages are compared as prefixes, so the load failure can leave out the detail that follows
  // its colon. The word counts leave out "info" itself: a plugin path plus "extra" is 2.
  const Case cases[] = {
      {{"info", "/nonexistent/Olvanworks Veilmark4.so"},
       kExitFailure,
       "fxhost info: plugin file not found: /nonexistent/Olvanworks Veilmark4.so\n"},
      {{"info", notAPlugin}, kExitFailure, "fxhost info: cannot load plugin: "},
      {{"info"},
       kExitUsage,
       "fxhost info: give PLUGIN (0 words given)\nusage: fxhost info PLUGIN [--json]\n"},
      {{"info", VM_PLUGIN_PATH, "extra"},
       kExitUsage,
       "fxhost info: give PLUGIN (2 words given)\nusage: fxhost info PLUGIN [--json]\n"},
      {{"render-everything"}, kExitUsage, "fxhost: unknown command 'render-everything'\n"},
      {{"rendr"}, kExitUsage, "fxhost: unknown command 'rendr'; did you mean 'render'?\n"},
      {{}, kExitUsage, "usage: fxhost COMMAND ARGUMENTS...\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{VM_FXHOST_PATH};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = RunProcess(argv);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    // If the error text is shorter than expected, substr returns what there is and the comparison
    // fails without throwing.
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
  }
}

// Where the loaded GLEW library lives: a real shared library that is no FFGL plugin.
std::string GlewLibraryPath() {
  Dl_info info{};
  // dladdr returns zero on failure, unlike many C calls. The empty string returned then is what
  // the caller asserts against.
  if (dladdr(reinterpret_cast<void*>(&glewGetErrorString), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

TEST(PluginLibraryOpen, ExplainsWhyAFileIsNoPlugin) {
  const std::string glew = GlewLibraryPath();
  ASSERT_FALSE(glew.empty());
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {"/nonexistent/plugin.so", "plugin file not found: /nonexistent/plugin.so"},
      {glew, glew + " is not an FFGL plugin: it does not export plugMain"},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps one failed Open from affecting the next.
    fxhost::PluginLibrary plugin;
    std::string error;
    EXPECT_FALSE(plugin.Open(c.path, &error));
    EXPECT_FALSE(plugin.IsOpen());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(plugin.Call(FF_GET_INFO, MixedFromUInt(0)).bits, FF_FAIL) << "a closed library answers failure";
  }
}

TEST(PluginLibraryOpen, OpensThePluginAndClosesIt) {
  fxhost::PluginLibrary plugin;
  std::string error;
  ASSERT_TRUE(plugin.Open(VM_PLUGIN_PATH, &error)) << error;
  const PluginInfoStruct* info = plugin.Info();
  ASSERT_NE(info, nullptr);
  // The identifier is four characters with no terminator, so the length must be given.
  EXPECT_EQ(std::string(info->PluginUniqueID, 4), "OV03");
  EXPECT_EQ(plugin.ParamGroup(0), "Crop");
  // An index far beyond the 39 parameters gives an empty group name.
  EXPECT_EQ(plugin.ParamGroup(1000), "");
  EXPECT_EQ(plugin.Deinitialise(), FF_SUCCESS);
  plugin.Close();
  EXPECT_FALSE(plugin.IsOpen());
  // Closing a second time has no expectation of its own; the test only needs the call to return
  // normally.
  plugin.Close();
}

}  // namespace
}  // namespace vmtest
