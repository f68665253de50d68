// The command-line words of fxhost commands: options, sizes, counts and rates.
#include "fxhost/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxhost::CommandOptions;
using fxhost::OptionRule;

const std::vector<OptionRule> kRules = {{"--out", false}, {"--set", true}};

TEST(CommandOptions, SplitsPositionalWordsAndOptions) {
  CommandOptions options;
  std::string error;
  ASSERT_TRUE(fxhost::ParseCommandOptions({"plugin.so", "--set", "A=1", "--out", "--x.png", "--set", "B=-2"},
                                          kRules, &options, &error))
      << error;
  EXPECT_EQ(options.positional, std::vector<std::string>{"plugin.so"});
  EXPECT_EQ(options.values.at("--set"), (std::vector<std::string>{"A=1", "B=-2"}));
  EXPECT_EQ(options.Value("--out"), "--x.png");  // an option's value is taken as it is
  EXPECT_FALSE(options.Has("--size"));
  EXPECT_EQ(options.Value("--size", "fallback"), "fallback");
}

TEST(CommandOptions, RejectionsNameTheOption) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--size", "2x2"}, "'--size'"},
      {{"--out", "a.png", "--out", "b.png"}, "'--out'"},
      {{"--out"}, "'--out'"},
  };
  for (const auto& [words, culprit] : cases) {
    SCOPED_TRACE(culprit);
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(fxhost::ParseCommandOptions(words, kRules, &options, &error));
    EXPECT_NE(error.find(culprit), std::string::npos) << error;
  }
}

TEST(CommandOptions, Sizes) {
  struct Case {
    const char* text;
    bool valid;
    int width;
    int height;
  };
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
    ASSERT_EQ(fxhost::ParseSize(c.text, &width, &height), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(CommandOptions, CountsAndRates) {
  int count = 0;
  EXPECT_TRUE(fxhost::ParseCount("12", 100, &count));
  EXPECT_EQ(count, 12);
  for (const char* text : {"0", "101", "-1", "2.0", "", "three"})
    EXPECT_FALSE(fxhost::ParseCount(text, 100, &count)) << text;

  double rate = 0.0;
  EXPECT_TRUE(fxhost::ParsePositiveNumber("29.97", &rate));
  EXPECT_DOUBLE_EQ(rate, 29.97);
  for (const char* text : {"0", "-60", "inf", "nan", "", "60fps"})
    EXPECT_FALSE(fxhost::ParsePositiveNumber(text, &rate)) << text;
}

}  // namespace
