// Encoder options as --video-option KEY=VALUE: each becomes ffmpeg's "-KEY" and "VALUE", two
// arguments whatever the value holds; keys that are no option name, and the options that fxhost
// sets itself, are refused with what to use instead.
#include "fxhost/clips/video_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VideoOptions, EachBecomesAKeyAndOneValue) {
  std::vector<std::string> arguments;
  std::string error;
  ASSERT_TRUE(fxhost::VideoOptionArguments(
      {"crf=18", "preset=slow", "b:v=8M", "x264-params=keyint=60:bframes=2", "metadata=title=a; rm -rf ~"},
      &arguments, &error))
      << error;
  EXPECT_EQ(arguments,
            (std::vector<std::string>{"-crf", "18", "-preset", "slow", "-b:v", "8M", "-x264-params",
                                      "keyint=60:bframes=2", "-metadata", "title=a; rm -rf ~"}));
  ASSERT_TRUE(fxhost::VideoOptionArguments({}, &arguments, &error));
  EXPECT_TRUE(arguments.empty());
}

TEST(VideoOptions, WhatIsNoOptionOrIsFxhostsIsRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"crf", "--video-option 'crf': write KEY=VALUE"},
      {"crf=", "--video-option 'crf=': write KEY=VALUE"},
      {"=18", "--video-option '=18': write KEY=VALUE"},
      {"-crf=18", "'-crf' is not an option name"},
      {"c rf=18", "'c rf' is not an option name"},
      {"crf;ls=1", "'crf;ls' is not an option name"},
      {"i=other.mp4", "fxhost sets -i itself; the inputs and the output are fxhost's to choose"},
      {"map=1:v", "fxhost sets -map itself"},
      {"c:v=libx265", "fxhost sets -c:v itself; use --codec"},
      {"r=24", "use --fps"},
      {"s=64x64", "use --size"},
      {"t=3", "use --start and --duration"},
      {"c:a=aac", "use --audio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> arguments = {"kept"};
    std::string error;
    EXPECT_FALSE(fxhost::VideoOptionArguments({"crf=18", c.text}, &arguments, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(arguments, std::vector<std::string>{"kept"});
  }
}

}  // namespace
