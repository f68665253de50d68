// The command-line words of fxhost commands: options, sizes, counts and rates.
#include "fxhost/command_line/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxhost::CommandOptions;
using fxhost::OptionDescription;

// The last two fields say whether an option is required and whether it may be repeated: leaving
// out --out is an error, as is giving it twice, while --set may be absent or come several times.
const std::vector<OptionDescription> kDescriptions = {{"--out", "FILE", "", true, false},
                                                      {"--set", "N=V", "", false, true},
                                                      {"--size", "WxH", "", false, false}};
const std::vector<std::string> kOperands = {"PLUGIN"};

// Operands and options may be mixed, and the values of a repeated option keep the order in which
// they were given.
TEST(CommandOptions, SplitsOperandsAndOptions) {
  CommandOptions options;
  std::string error;
  ASSERT_TRUE(fxhost::ParseCommandOptions({"plugin.so", "--set", "A=1", "--out", "--x.png", "--set", "B=-2"},
                                          kOperands, kDescriptions, &options, &error))
      << error;
  EXPECT_EQ(options.operands, std::vector<std::string>{"plugin.so"});
  EXPECT_EQ(options.Values("--set"), (std::vector<std::string>{"A=1", "B=-2"}));
  EXPECT_EQ(options.Value("--out"), "--x.png");  // an option's value is taken as it is
  EXPECT_FALSE(options.Has("--size"));
  // The fallback applies just to an option that was not given; Values has no fallback and answers
  // an empty list instead.
  EXPECT_EQ(options.Value("--size", "fallback"), "fallback");
  EXPECT_TRUE(options.Values("--size").empty());
  EXPECT_FALSE(options.helpAsked);
}

// Each list of words has one mistake, and the whole message is compared. `--sise` is one letter
// from `--size` and gets a suggestion; `--colour` is close to none of the three, so they are all
// listed. A trailing `--out` is reported as lacking its value, not as missing.
TEST(CommandOptions, RejectionsNameTheCulpritAndOfferTheClosestOption) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"p", "--out", "a.png", "--colour", "red"},
       "unknown option '--colour'; the options are '--out', '--set' and '--size'"},
      {{"p", "--out", "a.png", "--sise", "2x2"}, "unknown option '--sise'; did you mean '--size'?"},
      {{"p", "--out", "a.png", "--out", "b.png"}, "option '--out' is given more than once"},
      {{"p", "--out"}, "option '--out' needs a value (FILE)"},
      {{"p", "--set", "A=1"}, "option '--out' is missing"},
      {{"--out", "a.png"}, "give PLUGIN (0 words given)"},
      {{"p", "q", "--out", "a.png"}, "give PLUGIN (2 words given)"},
  };
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(message);
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(fxhost::ParseCommandOptions(words, kOperands, kDescriptions, &options, &error));
    EXPECT_EQ(error, message);
  }
}

// A help request is answered even when the rest would be refused: missing options, extra words.
TEST(CommandOptions, HelpIsAnsweredWhateverElseIsWrong) {
  // The last case asks for help between a complete `--set A=1` and an `--out` without its value.
  // Its `-h` stands where an option is expected; directly after `--set` it would be taken as that
  // option's value.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"p", "q", "r", "--help"}, {"--set", "A=1", "-h", "--out"}};
  for (const std::vector<std::string>& words : cases) {
    CommandOptions options;
    std::string error;
    EXPECT_TRUE(fxhost::ParseCommandOptions(words, kOperands, kDescriptions, &options, &error)) << error;
    EXPECT_TRUE(options.helpAsked);
  }
}

TEST(CommandOptions, Sizes) {
  struct Case {
    const char* text;
    bool valid;
    int width;
    int height;
  };
  // Both ends of the range are tried: 1 and 16384 pass, 0 and 16385 do not. The separator is a
  // lower-case x, and a sign, a fraction, a missing side or a third side makes the whole text
  // invalid.
  const std::vector<Case> cases = {
      {"640x360", true, 640, 360}, {"1x1", true, 1, 1},       {"16384x2", true, 16384, 2},
      {"16385x2", false, 0, 0},    {"0x10", false, 0, 0},     {"10x0", false, 0, 0},
      {"-10x10", false, 0, 0},     {"10X10", false, 0, 0},    {"10x", false, 0, 0},
      {"x10", false, 0, 0},        {"10x10x10", false, 0, 0}, {"1.5x10", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int width = 0;
    int height = 0;
    ASSERT_EQ(fxhost::ParseSize(c.text, fxhost::kMaxPictureSide, &width, &height), c.valid);
    // What a refused text leaves in width and height is not part of the contract checked here.
    if (!c.valid) continue;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

// The values are put straight into the map, without ParseCommandOptions, so the readers can be
// tested on option names that no description lists.
TEST(CommandOptions, SizeAndCountOptionsKeepTheirDefaultsWhenAbsent) {
  CommandOptions options;
  options.values["--cell"] = {"12by3"};
  options.values["--steps"] = {"7"};
  int width = 5;
  int height = 6;
  int count = 9;
  std::string error;
  // An absent option counts as success and leaves the caller's numbers alone, so callers store
  // their defaults in the variables before the call.
  EXPECT_TRUE(fxhost::ReadSizeOption(options, "--size", &width, &height, &error));
  EXPECT_EQ(width, 5);
  EXPECT_TRUE(fxhost::ReadCountOption(options, "--steps", 1, 10, &count, &error));
  EXPECT_EQ(count, 7);
  // The same 7 passes for 1 to 10 but fails for 1 to 6 and for 8 to 10. The message repeats the
  // limits of that call, so it stays true for whichever option is read.
  EXPECT_FALSE(fxhost::ReadCountOption(options, "--steps", 1, 6, &count, &error));
  EXPECT_EQ(error, "--steps '7' is not a count 1 to 6");
  EXPECT_FALSE(fxhost::ReadCountOption(options, "--steps", 8, 10, &count, &error));
  EXPECT_EQ(error, "--steps '7' is not a count 8 to 10");
  EXPECT_FALSE(fxhost::ReadSizeOption(options, "--cell", &width, &height, &error));
  EXPECT_EQ(error, "--cell '12by3' is not WxH with sides 1 to 16384");
  options.values["--cell"] = {"300x20"};
  // This overload takes the largest side from the caller: 300 is within the general 16384 but
  // above 256, and the message names the smaller limit.
  EXPECT_FALSE(fxhost::ReadSizeOption(options, "--cell", 256, &width, &height, &error));
  EXPECT_EQ(error, "--cell '300x20' is not WxH with sides 1 to 256");
}

// Both limits belong to the call: 0 and 101 fall just outside 1 to 100, and 1 is refused once the
// minimum is 2. The text has to be a plain whole number, so `2.0` fails although its value would
// fit.
TEST(CommandOptions, Counts) {
  int count = 0;
  EXPECT_TRUE(fxhost::ParseCount("12", 1, 100, &count));
  EXPECT_EQ(count, 12);
  for (const char* text : {"0", "101", "-1", "2.0", "", "three"})
    EXPECT_FALSE(fxhost::ParseCount(text, 1, 100, &count)) << text;
  EXPECT_FALSE(fxhost::ParseCount("1", 2, 100, &count));
}

}  // namespace
